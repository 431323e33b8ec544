// Reading UTF-8 one character at a time, for the Shift-JIS converters that do not go through
// iconv (Windows' code page 932 and the browser's table).
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

inline bool IsUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes the well-formed UTF-8 sequence at the start of `text` (no overlong forms, no
// surrogates, nothing above U+10FFFF). Returns its length, or 0 when it is not one.
inline std::size_t DecodeUtf8(std::string_view text, char32_t* codePoint) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(byte(i))) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

// How many bytes a character that cannot be converted takes up: the well-formed sequence, or a
// bad byte with the continuation bytes after it. Each becomes one "?".
inline std::size_t Utf8SkipLength(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[length])))
    ++length;
  return length;
}

}  // namespace platform
