#include "platform/sdl_gl/font_finder.h"

#include <gtest/gtest.h>

namespace {

TEST(FontFinder, FindsAJapaneseFaceOnThisMachine) {
  // fonts-ipafont-gothic is a build dependency; without it the game runs without text.
  const platform::FontFace face = platform::FindJapaneseGothicFace();
  EXPECT_FALSE(face.file.empty());
  EXPECT_GE(face.index, 0);
}

}  // namespace
