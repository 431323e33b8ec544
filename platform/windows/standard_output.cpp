// Standard output on Windows: the log files' own bytes and CR LF, wherever it goes; a console
// shows them in its code page, which is Shift-JIS on the Japanese systems the game was made for.
#include "platform/standard_output.h"

namespace platform {

std::string StandardOutputLine(std::string_view line) {
  std::string bytes(line);
  bytes += "\r\n";
  return bytes;
}

}  // namespace platform
