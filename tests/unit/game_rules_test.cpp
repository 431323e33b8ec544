#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/utf8_path.h"
#include "play/clock.h"
#include "play/game_rules.h"
#include "play/game_state.h"
#include "tests/support/play_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using play_test::PlayWorld;

constexpr std::int64_t kSecondNs = 1'000'000'000;

class GameRules : public PlayWorld {
 protected:
  // The calls recorded since tracing was switched on whose name starts with `prefix`.
  static std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> calls;
    for (const std::string& call : platform::Kit().trace) {
      if (call.rfind(prefix, 0) == 0) calls.push_back(call);
    }
    return calls;
  }
};

TEST_F(GameRules, StartGameResetsWhatAGameStartsWithAndKeepsTheRest) {
  g_score = 77;
  g_highScore = 500;
  g_playerOffsetX = 3.0f;
  g_playerOffsetZ = -1.0f;
  g_mainArmament = 2;
  g_mainArmamentStock = 1;
  g_subArmament = 3;
  g_subArmamentStock = 2;
  g_clearAllTaken = 1;
  g_zWasHeld = true;
  g_blocks->spawnCountdown = 4;
  g_armedBlocks->spawnCountdown = 37;
  Place(g_blocks->records, 2, 0, 5, 50);
  Place(g_armedBlocks->records, 1, 0, 5, 50, 21);
  mains[1]->fireCountdown = 7;
  device_->Advance(123 * kSecondNs);
  platform::Kit().tracing = true;

  StartGame();

  EXPECT_TRUE(g_playing);
  EXPECT_EQ(g_gameStartNs, NowNs());
  EXPECT_EQ(g_lives, 3);
  EXPECT_EQ(g_playerBase, (Vector{0, 5, 0}));
  EXPECT_EQ(g_playerOffsetX, 0.0f);
  EXPECT_EQ(g_playerOffsetZ, 0.0f);
  EXPECT_EQ(g_mainArmament + g_mainArmamentStock + g_subArmament + g_subArmamentStock, 0);
  EXPECT_EQ(g_score, 0);
  EXPECT_FALSE(g_blocks->records[2].active);
  EXPECT_FALSE(g_armedBlocks->records[1].active);
  EXPECT_EQ(g_armedBlocks->spawnCountdown, 100);
  for (int i = 0; i < 4; ++i) {  // all eight lose their shots
    EXPECT_EQ(mains[i]->resets, 1) << i;
    EXPECT_EQ(subs[i]->resets, 1) << i;
  }
  // Carried over into the new game.
  EXPECT_EQ(g_highScore, 500);
  EXPECT_EQ(g_clearAllTaken, 1);  // cleared by the same frame's contacts
  EXPECT_TRUE(g_zWasHeld);
  EXPECT_EQ(g_blocks->spawnCountdown, 4);
  EXPECT_EQ(mains[1]->fireCountdown, 7);
  const std::vector<std::string> music = {
      "KitStopMusic()", "KitPlayMusic(\"data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3\", 1)",
      "KitSetMusicVolume(64)"};
  EXPECT_EQ(Calls("KitStopMusic"), std::vector<std::string>{music[0]});
  EXPECT_EQ(Calls("KitPlayMusic"), std::vector<std::string>{music[1]});
  EXPECT_EQ(Calls("KitSetMusicVolume"), std::vector<std::string>{music[2]});
  std::vector<std::string> order = platform::Kit().trace;
  std::erase_if(order, [](const std::string& c) { return c.find("Music") == std::string::npos; });
  EXPECT_EQ(order, music);
}

TEST_F(GameRules, TheGameEndsOnceNinetyWholeSecondsHavePassed) {
  struct Case {
    std::int64_t elapsedNs;
    std::int64_t seconds;
    bool playing;
  };
  const Case cases[] = {
      {0, 0, true},
      {kSecondNs - 1, 0, true},
      {kSecondNs, 1, true},
      {90 * kSecondNs - 1, 89, true},  // the overlay shows 1
      {90 * kSecondNs, 90, false},
      {500 * kSecondNs, 500, false},  // a very late frame still ends the game
  };
  for (const Case& c : cases) {
    StartGame();
    device_->Advance(c.elapsedNs);
    EXPECT_EQ(ElapsedSeconds(), c.seconds) << c.elapsedNs;
    EXPECT_EQ(CheckGameEnd(), c.seconds) << c.elapsedNs;
    EXPECT_EQ(g_playing, c.playing) << c.elapsedNs;
  }
}

TEST_F(GameRules, NoLivesLeftAlsoEndsTheGame) {
  StartGame();
  EXPECT_EQ(CheckGameEnd(), 0);
  EXPECT_TRUE(g_playing);
  g_lives = 0;
  CheckGameEnd();
  EXPECT_FALSE(g_playing);
}

// Only the end raises the high score: a game that is still running, checked a second before
// its end, leaves it as it was.
TEST_F(GameRules, TheEndRaisesTheHighScoreOnlyWhenBeaten) {
  struct Case {
    std::int64_t score, high, expected;
  };
  // clang-format off
  const Case cases[] = {
      {10, 5, 10},
      {5, 5, 5},
      {3, 5, 5},
      {0, 0, 0},
      {-4, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    g_highScore = c.high;
    StartGame();
    g_score = c.score;
    device_->Advance(89 * kSecondNs);
    CheckGameEnd();
    ASSERT_TRUE(g_playing) << c.score;
    EXPECT_EQ(g_highScore, c.high) << c.score << " vs " << c.high;
    EndGame();
    EXPECT_EQ(g_highScore, c.expected) << c.score << " vs " << c.high;
    EXPECT_FALSE(g_playing);
  }
}

// The test's own folder as the working folder while it lives, so that the stand-in track never
// lands on (or takes away) a real one.
class InTempFolder {
 public:
  InTempFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.Path());
  }
  ~InTempFolder() { std::filesystem::current_path(previous_); }
  InTempFolder(const InTempFolder&) = delete;
  InTempFolder& operator=(const InTempFolder&) = delete;

 private:
  std::filesystem::path previous_;
  test_support::TempFolder folder_{"puchimeran-music"};
};

// The music on the device: restarted from the beginning at each start, quieter after the end.
TEST_F(GameRules, MusicRestartsAtEachGameAndPlaysOnQuieterAfterIt) {
  namespace fs = std::filesystem;
  const InTempFolder inOwnFolder;
  fs::create_directories("data");
  // The name is UTF-8 text, as the game gives it (a plain char path would be read in the
  // system's code page on Windows).
  { std::ofstream(platform::PathFromUtf8(kMusicPath)) << "ID3"; }
  StartGame();
  EXPECT_TRUE(device_->musicPlaying);
  EXPECT_EQ(device_->musicPlays, 1);
  EXPECT_EQ(device_->musicVolume, 64);
  EndGame();
  EXPECT_TRUE(device_->musicPlaying);
  EXPECT_EQ(device_->musicVolume, 48);
  StartGame();
  EXPECT_EQ(device_->musicStops, 1);
  EXPECT_EQ(device_->musicPlays, 2);
  EXPECT_EQ(device_->musicVolume, 64);
  fs::remove(platform::PathFromUtf8(kMusicPath));

  // A missing file: silence, and the game runs all the same.
  StartGame();
  EXPECT_FALSE(device_->musicPlaying);
  EXPECT_EQ(device_->musicPlays, 2);
  EXPECT_TRUE(g_playing);
}

// Runs the frame loop; before each frame `script(frame)` sets the keys and the clock. Frames are
// counted from 1; the loop ends after `frames`.
class GameFrames : public GameRules {
 protected:
  struct Frame {
    std::vector<std::string> texts;
    bool playing = false;
  };

  void Run(int frames, const std::function<void(int frame)>& script) {
    script(1);
    device_->onPresent = [this](platform::HeadlessDevice&, const platform::FrameScene& scene) {
      Frame frame;
      for (const platform::TextDraw& t : scene.drawList->texts) {
        frame.texts.emplace_back(scene.drawList->TextOf(t));
      }
      frame.playing = g_playing;
      seen.push_back(frame);
    };
    device_->onPump = [&, frames](platform::HeadlessDevice& d) {
      if (d.presentCount >= frames) return false;
      script(static_cast<int>(d.presentCount) + 1);
      return true;
    };
    RunFrameLoop(kNoModel);
  }
  void Hold(std::initializer_list<std::uint8_t> keys) {
    device_->keys.fill(0);
    for (std::uint8_t key : keys) device_->keys[key] = 1;
  }
  static bool Shows(const Frame& frame, const std::string& text) {
    return std::find(frame.texts.begin(), frame.texts.end(), text) != frame.texts.end();
  }

  std::vector<Frame> seen;
};

TEST_F(GameFrames, TheStartFrameRunsTheWorldButNotTheArmamentsOrTheShip) {
  Run(2, [&](int frame) {
    Hold(frame == 1 ? std::initializer_list<std::uint8_t>{kKeyC, kKeyRight}
                    : std::initializer_list<std::uint8_t>{kKeyRight});
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].playing);
  EXPECT_TRUE(Shows(seen[0], "残り秒数 : 90"));
  EXPECT_EQ(mains[0]->updates, 1);  // only in the second frame
  EXPECT_EQ(subs[0]->updates, 1);
  EXPECT_EQ(mains[0]->draws, 2);  // drawn in every frame
  EXPECT_EQ(subs[0]->draws, 2);
  EXPECT_EQ(g_playerOffsetX, 0.15f);
  // The pools updated in both frames: the program's first game launches a block at once (its
  // countdown starts at 0), and it has moved once since.
  EXPECT_TRUE(g_blocks->records[0].active);
  EXPECT_EQ(g_blocks->records[0].position.z, 100.0f - 0.2f);
  EXPECT_EQ(g_blocks->spawnCountdown, 9);
  EXPECT_EQ(g_armedBlocks->spawnCountdown, 98);
}

TEST_F(GameFrames, TheTitleFreezesTheWorldUntilCIsPressed) {
  Run(3, [&](int) { Hold({kKeyRight, kKeyZ}); });
  EXPECT_FALSE(g_playing);
  EXPECT_EQ(mains[0]->updates, 0);
  EXPECT_EQ(mains[0]->draws, 3);
  EXPECT_EQ(g_playerOffsetX, 0.0f);
  EXPECT_FALSE(g_zWasHeld);
  EXPECT_TRUE(Shows(seen.back(), "[C]でゲームを始めます"));
}

TEST_F(GameFrames, HoldingCStartsOneGame) {
  platform::Kit().tracing = true;
  Run(20, [&](int) { Hold({kKeyC}); });
  EXPECT_EQ(Calls("KitPlayMusic").size(), 1u);
  EXPECT_EQ(mains[0]->updates, 19);
}

TEST_F(GameFrames, CountsDownFromNinetyToOneAndTheEndFrameDrawsTheTitle) {
  // One game second per frame; [C] held throughout, so the frame after the end starts again.
  std::vector<std::string> remaining;
  const std::int64_t firstFrame = device_->counter;  // frequency 1e9: the counter is in ns
  Run(93, [&](int frame) {
    Hold({kKeyC});
    device_->counter = firstFrame + (frame - 1) * kSecondNs;
    if (frame == 50) g_score = 1000;  // beats the high score of 0, but only the end raises it
  });
  std::int64_t highDuringGame = -1;
  for (std::size_t i = 0; i < 91; ++i) {
    for (const std::string& text : seen[i].texts) {
      if (text.rfind("残り秒数 : ", 0) == 0) remaining.push_back(text);
      if (i == 60 && text.rfind("high score : ", 0) == 0) highDuringGame = text == "high score : 0";
    }
  }
  ASSERT_EQ(remaining.size(), 90u);
  EXPECT_EQ(remaining.front(), "残り秒数 : 90");
  EXPECT_EQ(remaining.back(), "残り秒数 : 1");
  EXPECT_EQ(highDuringGame, 1);
  // Frame 91 (index 90) reaches 90 seconds: it ends the game and already shows the title.
  EXPECT_FALSE(seen[90].playing);
  EXPECT_TRUE(Shows(seen[90], "[C]でゲームを始めます"));
  EXPECT_TRUE(Shows(seen[90], "high score : 1000"));
  EXPECT_FALSE(Shows(seen[90], "[主]灰色"));
  // With [C] still held the title lasts that one frame.
  EXPECT_TRUE(seen[91].playing);
  EXPECT_TRUE(Shows(seen[91], "残り秒数 : 90"));
  EXPECT_TRUE(Shows(seen[91], "     score : 0"));
  EXPECT_TRUE(Shows(seen[91], "high score : 1000"));
}

}  // namespace
