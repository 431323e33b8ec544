// Standard output on Linux: a terminal shows the lines in the encoding of the player's locale
// (a UTF-8 terminal would show Shift-JIS bytes as garbage) and ends them with a plain LF; a
// file or a pipe gets the log's bytes as they are.
#include "platform/standard_output.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include "platform/linux/iconv_text.h"

namespace platform {

namespace {

// The terminal's encoding as iconv names it, or empty when standard output is no terminal.
// Read from the environment's locale (LC_ALL, LC_CTYPE, LANG) without making it the program's
// own; decided once, since where standard output goes does not change during a run.
const std::string& TerminalEncoding() {
  static const std::string encoding = [] {
    if (isatty(STDOUT_FILENO) != 1) return std::string();
    // A locale that is not installed reads as the C locale, whose encoding is ASCII.
    std::string codeset = "ANSI_X3.4-1968";
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t{}); locale != locale_t{}) {
      if (const char* name = nl_langinfo_l(CODESET, locale); name != nullptr && *name != 0) {
        codeset = name;
      }
      freelocale(locale);
    }
    return codeset;
  }();
  return encoding;
}

}  // namespace

std::string StandardOutputLine(std::string_view line) {
  const std::string& encoding = TerminalEncoding();
  std::string bytes;
  if (encoding.empty()) {
    bytes = line;
    bytes += "\r\n";
    return bytes;
  }
  // What the terminal's encoding lacks (Japanese on an ASCII terminal) becomes "?".
  const std::string target = encoding + "//TRANSLIT";
  bytes = IconvText(line, "CP932", target.c_str()).value_or(std::string(line));
  bytes += '\n';
  return bytes;
}

}  // namespace platform
