// Conversion between the program's UTF-8 text and Shift-JIS (code page 932): to it for the log
// files, from it for the names in model files.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Shift-JIS bytes of `utf8`. A character with no Shift-JIS form becomes "?"; if no converter
// is available at all the UTF-8 bytes are returned unchanged.
std::string ToShiftJis(std::string_view utf8);

// The UTF-8 form of Shift-JIS bytes (the names a model file holds unless it says otherwise). A
// byte that starts no Shift-JIS character becomes "?"; if no converter is available at all the
// bytes are returned unchanged.
std::string FromShiftJis(std::string_view shiftJis);

}  // namespace platform
