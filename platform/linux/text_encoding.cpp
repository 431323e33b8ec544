/*
 * Converts text between UTF-8 and CP932 through IconvText; when iconv offers no such conversion,
 * the input bytes come back unchanged, so the caller gets no sign of it.
 */
#include "platform/text_encoding.h"

#include <algorithm>

#include "platform/linux/iconv_text.h"

namespace platform {

std::string ToShiftJis(std::string_view utf8) {
  return IconvText(utf8, "UTF-8", "CP932").value_or(std::string(utf8));
}

std::string FromShiftJis(std::string_view shiftJis) {
  if (std::all_of(shiftJis.begin(), shiftJis.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(shiftJis);  // plain ASCII reads the same in both
  }
  return IconvText(shiftJis, "CP932", "UTF-8").value_or(std::string(shiftJis));
}

}  // namespace platform
