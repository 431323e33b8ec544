// How a log line is shown on standard output.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The bytes standard output gets for the log line `line` (Shift-JIS, without its line end). A
// file or a pipe gets the log's own bytes and CR LF, exactly as the log files hold them; a
// terminal, where a player reads the lines, may get them in its own encoding and line end.
std::string StandardOutputLine(std::string_view line);

}  // namespace platform
