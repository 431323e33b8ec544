// Writes the table the browser build converts log text with: every Unicode character of the
// Basic Multilingual Plane that this machine's iconv can write as code page 932, with its
// bytes, in code point order. Run by tools/build-web.sh on the build machine, where the
// desktop build's iconv is, so both builds write the same bytes.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>

int main() {
  iconv_t converter = iconv_open("CP932", "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    std::perror("cp932-table: iconv_open CP932");
    return 1;
  }
  std::printf("// Made by platform/web/cp932_table.cpp from the build machine's iconv.\n");
  int count = 0;
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    unsigned char in[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                           0, 0};
    unsigned char out[8] = {};
    char* inPointer = reinterpret_cast<char*>(in);
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) ==
        static_cast<std::size_t>(-1))
      continue;
    const std::size_t written = sizeof out - outLeft;
    if (written == 1) {
      std::printf("{0x%04X, 0x%02X},\n", code, out[0]);
    } else if (written == 2) {
      std::printf("{0x%04X, 0x%02X%02X},\n", code, out[0], out[1]);
    } else {
      std::fprintf(stderr, "cp932-table: U+%04X gives %zu bytes\n", code, written);
      return 1;
    }
    ++count;
  }
  iconv_close(converter);
  if (count < 7000) {
    std::fprintf(stderr, "cp932-table: only %d characters convert\n", count);
    return 1;
  }
  return 0;
}
