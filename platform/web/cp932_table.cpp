// Writes the table the browser build converts log text with: every Unicode character of the
// Basic Multilingual Plane that this machine's iconv can write as code page 932, with its
// bytes, in code point order.
//   cp932-table OUTPUT
// Built and run on the build machine, where the desktop build's iconv is, so both builds write
// the same bytes: by the browser build (with the machine's own compiler) and by the desktop
// build for the check of the table against iconv. OUTPUT is replaced only once the whole table
// is written.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Write(std::FILE* out) {
  iconv_t converter = iconv_open("CP932", "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    std::perror("cp932-table: iconv_open CP932");
    return 1;
  }
  std::fprintf(out, "// Made by platform/web/cp932_table.cpp from the build machine's iconv.\n");
  int count = 0;
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    unsigned char in[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                           0, 0};
    unsigned char bytes[8] = {};
    char* inPointer = reinterpret_cast<char*>(in);
    char* outPointer = reinterpret_cast<char*>(bytes);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof bytes;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) ==
        static_cast<std::size_t>(-1))
      continue;
    const std::size_t written = sizeof bytes - outLeft;
    if (written == 1) {
      std::fprintf(out, "{0x%04X, 0x%02X},\n", code, bytes[0]);
    } else if (written == 2) {
      std::fprintf(out, "{0x%04X, 0x%02X%02X},\n", code, bytes[0], bytes[1]);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932-table OUTPUT\n");
    return 2;
  }
  const std::string output = argv[1];
  const std::string partial = output + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "w");
  if (out == nullptr) {
    std::perror(("cp932-table: " + partial).c_str());
    return 1;
  }
  int status = Write(out);
  if (std::fclose(out) != 0 && status == 0) {
    std::perror(("cp932-table: " + partial).c_str());
    status = 1;
  }
  if (status == 0 && std::rename(partial.c_str(), output.c_str()) != 0) {
    std::perror(("cp932-table: " + output).c_str());
    status = 1;
  }
  if (status != 0) std::remove(partial.c_str());
  return status;
}
