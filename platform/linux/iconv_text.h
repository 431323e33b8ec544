// Text conversion through iconv: the desktop's Shift-JIS converter (text_encoding.cpp), also built
// into the browser build's check, which compares its own table against it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// `text` converted from encoding `from` to encoding `to`. What iconv cannot convert becomes one
// "?" per sequence: from UTF-8 a lead byte with its continuation bytes, from anything else one
// byte. Nothing when iconv has no such conversion.
std::optional<std::string> IconvText(std::string_view text, const char* from, const char* to);

}  // namespace platform
