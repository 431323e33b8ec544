// The two log files and standard output. Each line is the elapsed milliseconds since the
// program started, a tab, the message in Shift-JIS and CR LF, flushed at once.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// An output stream on one log file in the working folder, emptied when it opens. A file that
// cannot be opened leaves the stream failed and every write to it does nothing. The kit opens
// the file and refuses one that could be turned against the player (a symbolic link, a pipe,
// a device, a second name of another file, another user's file); a refused file is named on
// standard error once, and is otherwise like one that cannot be opened.
class LogFile : public std::ostream {
 public:
  explicit LogFile(const char8_t* name);
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool is_open() const { return file_ != nullptr; }

 private:
  std::unique_ptr<std::streambuf> file_;
};

// Read once during static initialisation, before the log files are opened.
extern const std::int64_t g_startTimeNs;
// "全ログ.txt": every message. "問題発生ログ.txt": the failure of kit initialisation.
extern LogFile g_allLog;
extern LogFile g_problemLog;

// Elapsed whole milliseconds since g_startTimeNs, then a tab.
std::string LogPrefix();
// Writes the prefixed UTF-8 message, as Shift-JIS, to the all log and to standard output.
void LogInfo(std::string_view message);
// The same, to the problem log and to standard output.
void LogProblem(std::string_view message);
