// The browser's C library has no code page 932 converter: the build makes a table of it from
// the build machine's iconv (platform/web/cp932_table.cpp), so the logs carry the same bytes as
// the desktop's. Undecodable UTF-8 and characters with no Shift-JIS form become "?" as there.
#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/utf8_decode.h"

namespace platform {

namespace {

struct Cp932Entry {
  std::uint16_t code;   // the Unicode character
  std::uint16_t bytes;  // one byte, or the lead byte in the high half and the trail byte
};

constexpr Cp932Entry kCp932[] = {
#include "cp932_table.inc"
};

// The character each byte or byte pair stands for (0: none), from the same table. Where several
// characters are written as the same bytes, the table's last one (the highest code) is the one
// iconv reads them as.
const std::array<std::uint16_t, 0x10000>& CharactersByBytes() {
  static const auto table = [] {
    auto byBytes = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    byBytes->fill(0);
    for (const Cp932Entry& entry : kCp932) (*byBytes)[entry.bytes] = entry.code;
    return byBytes;
  }();
  return *table;
}

void AppendUtf8(std::uint32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | code >> 6);
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | code >> 12);
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string ToShiftJis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t code = 0;
    const std::size_t length = platform::DecodeUtf8(utf8.substr(at), &code);
    const Cp932Entry* entry = nullptr;
    if (length > 0 && code <= 0xFFFF) {
      const auto* end = std::end(kCp932);
      entry = std::lower_bound(std::begin(kCp932), end, code,
                               [](const Cp932Entry& e, char32_t c) { return e.code < c; });
      if (entry == end || entry->code != code) entry = nullptr;
    }
    if (entry == nullptr) {
      at += platform::Utf8SkipLength(utf8.substr(at));
      out += '?';
      continue;
    }
    if (entry->bytes > 0xFF) out += static_cast<char>(entry->bytes >> 8);
    out += static_cast<char>(entry->bytes & 0xFF);
    at += length;
  }
  return out;
}

std::string FromShiftJis(std::string_view shiftJis) {
  const std::array<std::uint16_t, 0x10000>& characters = CharactersByBytes();
  std::string out;
  out.reserve(shiftJis.size() * 2);
  std::size_t at = 0;
  while (at < shiftJis.size()) {
    const auto lead = static_cast<unsigned char>(shiftJis[at]);
    if (lead < 0x80) {  // plain ASCII reads the same in both
      out += static_cast<char>(lead);
      ++at;
      continue;
    }
    // A byte pair when the table knows it, else a single byte (half-width katakana).
    std::uint16_t code = 0;
    std::size_t length = 1;
    if (at + 1 < shiftJis.size()) {
      code = characters[lead << 8 | static_cast<unsigned char>(shiftJis[at + 1])];
      if (code != 0) length = 2;
    }
    if (code == 0) code = characters[lead];
    if (code == 0) {
      out += '?';  // a byte that starts no character, as on the desktop
    } else {
      AppendUtf8(code, &out);
    }
    at += length;
  }
  return out;
}

}  // namespace platform
