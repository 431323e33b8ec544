// Shift-JIS through the Windows API (code page 932). The result matches the iconv conversion of
// the Linux build byte for byte: a UTF-8 sequence that cannot be decoded or has no code page 932
// form becomes one "?" together with the continuation bytes that follow it, and the few
// characters the two tables treat differently are settled here the way iconv does.
#include "platform/text_encoding.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/utf8_decode.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

constexpr UINT kShiftJisCodePage = 932;

// The log lines reach standard output byte for byte, with the CR LF they are written with: in
// the C runtime's text mode each LF would gain a second CR.
const bool kStandardOutputBinary = [] {
  _setmode(_fileno(stdout), _O_BINARY);
  return true;
}();

struct OneWay {
  char32_t codePoint;
  const char* bytes;
};
// Look-alikes iconv writes as the code page's own characters (Windows has no form for them).
// clang-format off
constexpr OneWay kIconvOneWay[] = {
    {0x00A2, "\x81\x91"},  // ¢ as ￠
    {0x00A3, "\x81\x92"},  // £ as ￡
    {0x00A5, "\x5C"},      // ¥ as the yen sign of the single-byte half
    {0x00AC, "\x81\xCA"},  // ¬ as ￢
    {0x2014, "\x81\x5C"},  // em dash as the horizontal bar
    {0x2016, "\x81\x61"},  // ‖ as ∥
    {0x203E, "\x7E"},      // overline as the single-byte half's
    {0x2212, "\x81\x7C"},  // minus sign as －
    {0x301C, "\x81\x60"},  // wave dash as ～
};
// clang-format on

// Windows' code page 932 maps these; iconv's does not.
bool WindowsOnly(char32_t codePoint) {
  return codePoint == 0x0080 || (codePoint >= 0xF8F0 && codePoint <= 0xF8F3);
}

// The code page 932 bytes of one character; false when it has none (every such character lies
// in the Basic Multilingual Plane).
bool EncodeShiftJis(char32_t codePoint, std::string* out) {
  if (codePoint < 0x80) {
    out->push_back(static_cast<char>(codePoint));
    return true;
  }
  for (const OneWay& oneWay : kIconvOneWay) {
    if (oneWay.codePoint == codePoint) {
      out->append(oneWay.bytes);
      return true;
    }
  }
  if (codePoint > 0xFFFF || WindowsOnly(codePoint)) return false;
  const wchar_t wide = static_cast<wchar_t>(codePoint);
  char bytes[2];
  BOOL usedDefault = FALSE;
  const int written = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes,
                                          sizeof bytes, nullptr, &usedDefault);
  if (written <= 0 || usedDefault) return false;
  out->append(bytes, static_cast<std::size_t>(written));
  return true;
}

}  // namespace

std::string ToShiftJis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t codePoint = 0;
    std::size_t length = platform::DecodeUtf8(utf8, &codePoint);
    if (length == 0 || !EncodeShiftJis(codePoint, &out)) {
      length = platform::Utf8SkipLength(utf8);
      out.push_back('?');
    }
    utf8.remove_prefix(length);
  }
  return out;
}

std::string FromShiftJis(std::string_view shiftJis) {
  std::wstring wide;
  wide.reserve(shiftJis.size());
  while (!shiftJis.empty()) {
    const auto lead = static_cast<unsigned char>(shiftJis[0]);
    // A lead byte takes the byte after it; every other byte is a character of its own.
    const int length = IsDBCSLeadByteEx(kShiftJisCodePage, lead) && shiftJis.size() >= 2 ? 2 : 1;
    wchar_t character[2];
    const int written = lead < 0x80 ? (character[0] = lead, 1)
                                    : MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS,
                                                          shiftJis.data(), length, character, 2);
    if (written == 1) {
      wide.push_back(character[0]);
      shiftJis.remove_prefix(static_cast<std::size_t>(length));
    } else {
      // A byte that starts no character (or a lead byte at the very end): "?" in its place.
      wide.push_back(L'?');
      shiftJis.remove_prefix(1);
    }
  }
  return Utf8FromWide(wide);
}

}  // namespace platform
