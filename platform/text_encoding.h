// Conversion of the program's UTF-8 text to Shift-JIS (code page 932) for the log files.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Shift-JIS bytes of `utf8`. A character with no Shift-JIS form becomes "?"; if no converter
// is available at all the UTF-8 bytes are returned unchanged.
std::string ToShiftJis(std::string_view utf8);

}  // namespace platform
