#include "app/log.h"

#include <filesystem>
#include <iostream>

#include "platform/decimal_text.h"
#include "platform/kit_message.h"
#include "platform/log_file.h"
#include "platform/standard_output.h"
#include "platform/text_encoding.h"
#include "play/clock.h"

LogFile::LogFile(const char8_t* name) : std::ostream(nullptr) {
  // The bytes are written as they are: the line end is CR LF on every platform.
  std::string refusal;
  file_ = platform::OpenLogFile(std::filesystem::path(name), &refusal);
  rdbuf(file_.get());  // none: the stream is bad and drops every line
  if (!refusal.empty()) {
    platform::KitMessage("log file %s not used (%s); its lines go to standard output only",
                         reinterpret_cast<const char*>(name), refusal.c_str());
  }
}

std::string LogPrefix() {
  const std::int64_t elapsedMs = (NowNs() - g_startTimeNs) / 1'000'000;
  std::string prefix(DecimalText(elapsedMs).View());
  prefix += '\t';
  return prefix;
}

namespace {

void WriteLine(std::ostream& stream, const std::string& line) {
  stream.write(line.data(), static_cast<std::streamsize>(line.size()));
  stream.write("\r\n", 2);
  stream.flush();
}

void Log(std::ostream& file, std::string_view message) {
  // One prefix for both copies, so they carry the same time.
  const std::string line = LogPrefix() + platform::ToShiftJis(message);
  WriteLine(file, line);
  const std::string shown = platform::StandardOutputLine(line);
  std::cout.write(shown.data(), static_cast<std::streamsize>(shown.size()));
  std::cout.flush();
}

}  // namespace

void LogInfo(std::string_view message) {
  Log(g_allLog, message);
}

void LogProblem(std::string_view message) {
  Log(g_problemLog, message);
}
