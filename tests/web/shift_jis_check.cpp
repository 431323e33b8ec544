// The browser build's Shift-JIS conversion (platform/web/text_encoding.cpp, with the table made
// from this machine's iconv) against the desktop's converter, iconv itself: every character of
// the Basic Multilingual Plane, the game's log messages, and broken UTF-8. Built and run
// natively by the desktop build (ctest -L web); ends with a ctest-like summary line.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/linux/iconv_text.h"
#include "platform/text_encoding.h"

namespace {

// The desktop's way, both ways (platform/linux/text_encoding.cpp): iconv, "?" for what it cannot
// convert.
std::string Iconv(std::string_view utf8) {
  return platform::IconvText(utf8, "UTF-8", "CP932").value_or("(no iconv)");
}

std::string IconvFrom(std::string_view shiftJis) {
  return platform::IconvText(shiftJis, "CP932", "UTF-8").value_or("(no iconv)");
}

std::string Utf8(unsigned code) {
  std::string s;
  if (code < 0x80) {
    s += static_cast<char>(code);
  } else if (code < 0x800) {
    s += static_cast<char>(0xC0 | code >> 6);
    s += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | code >> 12);
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
  }
  return s;
}

}  // namespace

int main() {
  int differences = 0;
  const auto compare = [&](const std::string& text, const char* what) {
    if (platform::ToShiftJis(text) == Iconv(text)) return;
    if (++differences <= 10) std::printf("  differs: %s\n", what);
  };
  for (unsigned code = 1; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    char what[32];
    std::snprintf(what, sizeof what, "U+%04X", code);
    compare("a" + Utf8(code) + "b", what);
  }
  // clang-format off
  const char* texts[] = {
      "DxLib初期化中。",
      "  このアプリケーションはダブルクリックで最大化できます。",
      "DxLib初期化中に問題が発生しました。",
      "\\~¥‾①Ⅰ㈱～－〜−ｱｲｳ",
      "\xE3\x81" "A",          // a sequence cut short, then a letter
      "\x80\x80x",             // stray continuation bytes
      "\xF0\x9F\x98\x80 emoji",  // outside the plane, no Shift-JIS form
      "\xC0\xAF",              // an overlong form
      "\xED\xA0\x80z",         // an encoded surrogate
      "\xE3",                  // a lead byte at the end
  };
  // clang-format on
  for (const char* text : texts) compare(text, text);
  // Back again: every character's Shift-JIS bytes read as iconv reads them (model file names).
  for (unsigned code = 0x80; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const std::string bytes = Iconv(Utf8(code));
    if (bytes == "?" || platform::FromShiftJis(bytes) == IconvFrom(bytes)) continue;
    if (++differences <= 10) std::printf("  differs back: U+%04X\n", code);
  }
  std::printf("  %s: the table converts as iconv does (%d differences)\n",
              differences == 0 ? "ok" : "FAILED", differences);
  std::printf("%d%% tests passed, %d tests failed out of 1\n", differences == 0 ? 100 : 0,
              differences == 0 ? 0 : 1);
  return differences == 0 ? 0 : 1;
}
