// The two log files and standard output. Each line is the elapsed milliseconds since the
// program started, a tab, the message in Shift-JIS and CR LF, flushed at once.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

// Read once during static initialisation, before the log files are opened.
extern const std::int64_t g_startTimeNs;
// "全ログ.txt": every message. "問題発生ログ.txt": the failure of kit initialisation.
extern std::ofstream g_allLog;
extern std::ofstream g_problemLog;

// Elapsed whole milliseconds since g_startTimeNs, then a tab.
std::string LogPrefix();
// Writes the prefixed UTF-8 message, as Shift-JIS, to the all log and to standard output.
void LogInfo(std::string_view message);
// The same, to the problem log and to standard output.
void LogProblem(std::string_view message);

// Opens a log stream on one of the two files in the working folder, emptying it. A file that
// cannot be opened leaves the stream failed and every write to it does nothing.
std::ofstream OpenLogFile(const char8_t* name);
