#include "platform/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace platform {

std::string ToShiftJis(std::string_view utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string out;
  out.resize(utf8.size() * 2 + 4);  // Shift-JIS never needs more bytes than UTF-8 + slack
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* dest = out.data();
  std::size_t destLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter, &in, &inLeft, &dest, &destLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == EILSEQ || errno == EINVAL) {
      // Skip one undecodable or unmappable UTF-8 sequence and write '?' in its place.
      std::size_t skip = 1;
      while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
      in += skip;
      inLeft -= skip;
      if (destLeft == 0) break;
      *dest++ = '?';
      --destLeft;
    } else {
      break;  // E2BIG cannot happen with the size above
    }
  }
  out.resize(out.size() - destLeft);
  iconv_close(converter);
  return out;
}

std::string FromShiftJis(std::string_view shiftJis) {
  if (std::all_of(shiftJis.begin(), shiftJis.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(shiftJis);  // plain ASCII reads the same in both
  }
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(shiftJis);
  std::string out;
  out.resize(shiftJis.size() * 3 + 4);  // one or two bytes become at most three
  char* in = const_cast<char*>(shiftJis.data());
  std::size_t inLeft = shiftJis.size();
  char* dest = out.data();
  std::size_t destLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter, &in, &inLeft, &dest, &destLeft) != static_cast<std::size_t>(-1)) break;
    if ((errno != EILSEQ && errno != EINVAL) || destLeft == 0) break;
    // A byte that starts no character (or a lead byte at the very end): "?" in its place.
    ++in;
    --inLeft;
    *dest++ = '?';
    --destLeft;
  }
  out.resize(out.size() - destLeft);
  iconv_close(converter);
  return out;
}

}  // namespace platform
