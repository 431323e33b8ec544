#include "platform/linux/iconv_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::optional<std::string> IconvText(std::string_view text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
  // Between UTF-8 and Shift-JIS, one byte never becomes more than three.
  std::string out(text.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* dest = out.data();
  std::size_t destLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter, &in, &inLeft, &dest, &destLeft) != static_cast<std::size_t>(-1)) break;
    // E2BIG cannot happen with the size above.
    if ((errno != EILSEQ && errno != EINVAL) || destLeft == 0) break;
    // An undecodable or unmappable sequence (or one cut short at the end): "?" in its place.
    std::size_t skip = 1;
    while (fromUtf8 && skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) {
      ++skip;
    }
    in += skip;
    inLeft -= skip;
    *dest++ = '?';
    --destLeft;
  }
  out.resize(out.size() - destLeft);
  iconv_close(converter);
  return out;
}

}  // namespace platform
