#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/game_rules.h"
#include "play/game_state.h"
#include "play/overlay.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/play_fixture.h"

namespace {

using play_test::PlayWorld;

// Owns a copy of its string, so a result stays valid after the draw list is cleared for the next
// frame.
struct Text {
  std::string text;
  int x, y;
  Colour colour, edge;
  friend bool operator==(const Text&, const Text&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Text& t) {
    // Colours are printed in hex to read like the constants in the tests. The stream is set back
    // to decimal because std::hex would otherwise stick to later output.
    return out << "(" << t.x << ", " << t.y << ") \"" << t.text << "\" " << std::hex << t.colour
               << "/" << t.edge << std::dec;
  }
};

std::vector<Text> DrawnTexts() {
  const platform::DrawList& list = platform::Kit().drawList;
  std::vector<Text> texts;
  for (const platform::TextDraw& t : list.texts) {
    texts.push_back({std::string(list.TextOf(t)), t.x, t.y, t.colour, t.edgeColour});
  }
  return texts;
}

constexpr Colour kWhite = 0xFFFFFF;
const Text kCredit{"♪Glass harbor lights / NIMBLO☆ROOK", 0, 0, kWhite, 0};

// Returns what one call draws, in drawing order, with nothing left over from an earlier frame.
std::vector<Text> Overlay(std::int64_t elapsedSeconds) {
  KitClearScreen();
  DrawOverlay(elapsedSeconds);
  return DrawnTexts();
}

using OverlayText = PlayWorld;

TEST_F(OverlayText, TitleBeforeTheFirstGame) {
  // The order is that of the draw calls, not of the rows: y runs 96, 0, 32, 64. The spaces before
  // "score" bring its colon under the one of "high score".
  const std::vector<Text> expected = {{"[C]でゲームを始めます", 0, 96, kWhite, 0},
                                      kCredit,
                                      {"high score : 0", 0, 32, kWhite, 0},
                                      {"     score : 0", 0, 64, kWhite, 0}};
  EXPECT_EQ(Overlay(12345), expected);  // the title ignores the seconds
}

TEST_F(OverlayText, FirstPlayingFrameShowsNinetySecondsAndTheInitialMainArmament) {
  g_playing = true;
  g_highScore = -7;  // a negative value keeps its sign
  // Too large for 32 bits, so a narrowed score would show other digits.
  g_score = 1234567890123;
  // The remaining time is 90 less the elapsed seconds: 0 gives 90 here, and 89 gives 1 in the next
  // test. The main armament has a name even at its start value, while an empty sub slot and empty
  // stocks draw no line.
  const std::vector<Text> expected = {{"残り秒数 : 90", 0, 96, kWhite, 0},
                                      {"[主]灰色", 528, 32, 0x7F7F7F, kWhite},
                                      kCredit,
                                      {"high score : -7", 0, 32, kWhite, 0},
                                      {"     score : 1234567890123", 0, 64, kWhite, 0}};
  EXPECT_EQ(Overlay(0), expected);
}

TEST_F(OverlayText, ArmamentNamesInTheirColoursWithAWhiteEdge) {
  struct Case {
    std::int32_t main, mainStock, sub, subStock;
    std::vector<Text> names;
  };
  // The first three cases rotate the indices so that 1, 2 and 3 each appear in all four slots. In
  // the last one the rows at 64 and 160 drop out and the sub armament stays at 128 instead of
  // moving up.
  const Case cases[] = {
      {1,
       2,
       3,
       1,
       {{"[主]茜色   / 直線弾", 528, 32, 0xC20035, kWhite},
        {"  [Z]海松色 / 直線爆発弾", 528, 64, 0x726D3F, kWhite},
        {"[副]二藍色 / 横拡散弾", 528, 128, 0x8776A2, kWhite},
        {"  [X]萌葱色 / ボム", 528, 160, 0xA7BD00, kWhite}}},
      {2,
       3,
       1,
       2,
       {{"[主]海松色 / 直線爆発弾", 528, 32, 0x726D3F, kWhite},
        {"  [Z]錆朱色 / 拡散弾", 528, 64, 0xAA574A, kWhite},
        {"[副]萌葱色 / ボム", 528, 128, 0xA7BD00, kWhite},
        {"  [X]青磁色 / 拡散ボム", 528, 160, 0x8ABDBF, kWhite}}},
      {3,
       1,
       2,
       3,
       {{"[主]錆朱色 / 拡散弾", 528, 32, 0xAA574A, kWhite},
        {"  [Z]茜色   / 直線弾", 528, 64, 0xC20035, kWhite},
        {"[副]青磁色 / 拡散ボム", 528, 128, 0x8ABDBF, kWhite},
        {"  [X]二藍色 / 横拡散弾", 528, 160, 0x8776A2, kWhite}}},
      // A stock holding index 0 reads as empty.
      {1,
       0,
       2,
       0,
       {{"[主]茜色   / 直線弾", 528, 32, 0xC20035, kWhite},
        {"[副]青磁色 / 拡散ボム", 528, 128, 0x8ABDBF, kWhite}}},
  };
  g_playing = true;
  for (const Case& c : cases) {
    g_mainArmament = c.main;
    g_mainArmamentStock = c.mainStock;
    g_subArmament = c.sub;
    g_subArmamentStock = c.subStock;
    std::vector<Text> expected = {{"残り秒数 : 1", 0, 96, kWhite, 0}};
    // The names belong between the countdown and the credit, because the comparison includes the
    // order.
    expected.insert(expected.end(), c.names.begin(), c.names.end());
    expected.push_back(kCredit);
    expected.push_back({"high score : 0", 0, 32, kWhite, 0});
    expected.push_back({"     score : 0", 0, 64, kWhite, 0});
    EXPECT_EQ(Overlay(89), expected) << c.main << c.mainStock << c.sub << c.subStock;
  }
}

TEST_F(OverlayText, BuildsItsLinesWithoutTheHeap) {
  // All four slots are filled, so every name line is built while allocations are counted.
  g_playing = true;
  g_mainArmament = 3;
  g_mainArmamentStock = 1;
  g_subArmament = 2;
  g_subArmamentStock = 1;
  g_score = 987654321;
  KitClearScreen();
  // Counting starts here, after the clear, and covers just the two drawing calls.
  allocation_counter::Scope scope;
  DrawPlayfieldFrame();
  DrawOverlay(45);
  EXPECT_EQ(scope.Allocations(), 0);
}

TEST_F(OverlayText, PlayfieldFrameOutlinesTheShipsAreaAtHeightFive) {
  // Before the first game the base is the origin, afterwards (0, 5, 0): same rectangle.
  for (const Vector base : {Vector{0, 0, 0}, Vector{0, 5, 0}}) {
    g_playerBase = base;
    g_playerOffsetX = 3.0f;  // the frame does not follow the ship
    KitClearScreen();
    DrawPlayfieldFrame();
    const auto& lines = platform::Kit().drawList.lines;
    ASSERT_EQ(lines.size(), 4u);
    // The x range of -6 to 6 and z range of -1 to 9 match the bounds the ship is held to, so
    // moving those bounds means changing this frame too.
    const Vector farLeft{-6, 5, 9}, farRight{6, 5, 9}, nearRight{6, 5, -1}, nearLeft{-6, 5, -1};
    // Each line starts where the one before ended, and the fourth returns to the first corner.
    const Vector expected[4][2] = {
        {farLeft, farRight}, {farRight, nearRight}, {nearRight, nearLeft}, {nearLeft, farLeft}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(lines[i].start, expected[i][0]) << i;
      EXPECT_EQ(lines[i].end, expected[i][1]) << i;
      EXPECT_EQ(lines[i].colour, kWhite) << i;
    }
  }
}

}  // namespace
