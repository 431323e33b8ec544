// Standard output in the browser: the log files' own bytes and CR LF; the page decodes the
// Shift-JIS itself for the browser's console.
#include "platform/standard_output.h"

namespace platform {

std::string StandardOutputLine(std::string_view line) {
  std::string bytes(line);
  bytes += "\r\n";
  return bytes;
}

}  // namespace platform
