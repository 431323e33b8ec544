#include "app/log.h"

#include <filesystem>
#include <iostream>

#include "app/clock.h"
#include "app/decimal_text.h"
#include "platform/text_encoding.h"

std::ofstream OpenLogFile(const char8_t* name) {
  // Binary mode: the line end is written as CR LF explicitly on every platform.
  return std::ofstream(std::filesystem::path(name),
                       std::ios::out | std::ios::trunc | std::ios::binary);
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

void Log(std::ofstream& file, std::string_view message) {
  // One prefix for both copies, so they carry the same time.
  const std::string line = LogPrefix() + platform::ToShiftJis(message);
  WriteLine(file, line);
  WriteLine(std::cout, line);
}

}  // namespace

void LogInfo(std::string_view message) {
  Log(g_allLog, message);
}

void LogProblem(std::string_view message) {
  Log(g_problemLog, message);
}
