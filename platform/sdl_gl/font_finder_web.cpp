#include "platform/sdl_gl/font_finder.h"

#include <sys/stat.h>

namespace platform {

namespace {

// The page puts a Japanese Gothic face, cut down to the characters the game shows, here in the
// in-memory file system before the program starts.
constexpr const char* kPageFont = "/fonts/gothic.ttf";
constexpr const char* kPageFontFamily = "IPAGothic";

}  // namespace

const char* const kMissingFontAdvice = "the server has no fonts/gothic.ttf";

FontFace FindJapaneseGothicFace() {
  struct stat info;
  if (stat(kPageFont, &info) != 0) return {};  // the server had no font: no text, as without one
  return FontFace{kPageFont, 0, kPageFontFamily};
}

}  // namespace platform
