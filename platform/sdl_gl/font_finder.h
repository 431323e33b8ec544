// Finds the face for the screen text: the kit's default Japanese Gothic face by name, else any
// installed Japanese Gothic. Each operating system has its own way to look (platform/<os>/).
#pragma once

#include <string>

namespace platform {

struct FontFace {
  std::string file;  // empty when none was found
  int index = 0;     // face index inside a collection file
  std::string family;
};

// "ＭＳ ゴシック" when installed; otherwise the best fixed-pitch, then proportional, sans-serif
// face that covers Japanese. An empty file when no installed face covers Japanese.
FontFace FindJapaneseGothicFace();

// What the player can do when no face was found, for the message that says so.
extern const char* const kMissingFontAdvice;

}  // namespace platform
