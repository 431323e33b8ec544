// The page's replays on the headless device: each finished game kept in memory as a replay file
// that verifies, with no allocation in the frames of play; a replay handed in between frames
// shown to its recorded score and digest, then the title and the player's own game back; bytes
// that are not a replay refused with the reason, changing nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry_point.h"
#include "app/replay/bytes.h"
#include "app/replay/replay_desk.h"
#include "app/replay/replay_file.h"
#include "app/replay/verify.h"
#include "platform/headless_device.h"
#include "platform/key_codes.h"
#include "play/game_state.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

fs::path SourcePath(const char* relative) {
  return fs::path(PUCHIMERAN_SOURCE_DIR) / relative;
}

// The program on the headless device with the desk watching every frame; `step` is called at
// each pump with the frame about to run (from 1) and says whether to go on.
void RunWithDesk(replay::ReplayDesk& desk,
                 const std::function<bool(platform::HeadlessDevice&, std::int64_t)>& step) {
  auto& device = platform::InstallHeadlessDevice();
  ClearWorld();
  device.onPump = [&](platform::HeadlessDevice& d) {
    d.keys.fill(0);
    return step(d, d.pumpCount);
  };
  test_support::CaptureStdout quiet;  // the game's log lines
  EXPECT_EQ(RunProgram(&desk), 0);
  ClearWorld();
}

// Verifies the desk's last kept game as the desktop verifies a file: its first line ("score N"),
// or why it does not verify.
std::string VerifyLastGame(const replay::ReplayDesk& desk) {
  test_support::TempFolder folder("puchimeran-desk");
  const std::vector<std::uint8_t> file = desk.LastGameFile();
  const fs::path path = folder / desk.LastGameName();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  std::ostringstream out, err;
  const int status = replay::VerifyReplay(path, out, err);
  if (status != replay::kVerified) return "not verified: " + err.str();
  return out.str().substr(0, out.str().find('\n'));
}

// Steers back and forth and swaps now and then, the same each run.
void Steer(platform::HeadlessDevice& d, std::int64_t frame) {
  d.keys[frame % 240 < 120 ? kKeyRight : kKeyLeft] = 1;
  if (frame % 300 == 150) d.keys[kKeyZ] = 1;
  if (frame % 300 == 250) d.keys[kKeyX] = 1;
}

TEST(ReplayDesk, KeepsEachFinishedGameAsAReplayThatVerifiesAndAllocatesNothingInPlay) {
  replay::ReplayDesk desk;
  bool wasPlaying = false;
  std::int64_t playingAllocations = 0;
  std::int64_t before = 0;
  std::int64_t finalScore = -1;
  RunWithDesk(desk, [&](platform::HeadlessDevice& d, std::int64_t frame) {
    // A frame that was already playing and still is: the recorder added its keys, clock
    // readings and (every second) digests to room it made at the start.
    if (wasPlaying && g_playing) playingAllocations += allocation_counter::Count() - before;
    wasPlaying = g_playing;
    if (desk.GamesKept() == 2) {
      finalScore = g_score;
      return false;
    }
    if (!g_playing && frame % 50 == 0) d.keys[kKeyC] = 1;
    Steer(d, frame);
    before = allocation_counter::Count();
    return true;
  });
  EXPECT_EQ(playingAllocations, 0);
  ASSERT_EQ(desk.GamesKept(), 2);

  // The second game, which started from what the first left, verifies as the desktop's do.
  EXPECT_EQ(VerifyLastGame(desk), "score " + std::to_string(finalScore));
  const std::vector<std::uint8_t> file = desk.LastGameFile();
  replay::ReplayData data;
  std::string error;
  ASSERT_TRUE(replay::DecodeReplay(file, &data, &error)) << error;
  EXPECT_EQ(desk.LastGameName(), replay::ReplayFileName(data.recordedAt, finalScore));
}

TEST(ReplayDesk, ShowsAReplayHandedInThenGivesTheTitleAndTheGameBack) {
  // The window's replay, with its expected score and digest, handed in mid-game.
  const std::vector<std::uint8_t> bytes = ReadBytes(SourcePath("tests/data/replays/window.replay"));
  std::ifstream expected(SourcePath("tests/data/replays/window.expected"));
  std::string scoreWord, digestWord, digest;
  std::int64_t score = 0;
  expected >> scoreWord >> score >> digestWord >> digest;

  replay::ReplayDesk desk;
  std::int64_t handedAt = 0, endedAt = 0;
  bool titleAfter = false;
  std::int64_t highScoreBefore = -1, highScoreAfter = -1;
  RunWithDesk(desk, [&](platform::HeadlessDevice& d, std::int64_t frame) {
    if (frame == 2) d.keys[kKeyC] = 1;  // the player's game, dropped when the replay comes
    if (frame == 100) {
      g_highScore = 77;
      highScoreBefore = g_highScore;
      std::string why;
      EXPECT_TRUE(desk.Watch(bytes, &why)) << why;
      handedAt = frame;
    }
    if (handedAt != 0 && endedAt == 0 && desk.ReplaysShown() == 1) {
      endedAt = frame;
      titleAfter = !g_playing;
      highScoreAfter = g_highScore;
    }
    if (endedAt != 0 && frame == endedAt + 5) d.keys[kKeyC] = 1;  // the player's next game
    Steer(d, frame);
    return desk.GamesKept() == 0 && frame < 40'000;
  });
  EXPECT_EQ(desk.ReplaysBegun(), 1);
  ASSERT_EQ(desk.ReplaysShown(), 1);
  EXPECT_EQ(desk.ShownMismatch(), "");
  EXPECT_EQ(desk.ShownScore(), score);
  EXPECT_EQ(replay::Hex64(desk.ShownDigest()), digest);
  EXPECT_TRUE(titleAfter) << "the title comes back when the replay ends";
  EXPECT_EQ(highScoreAfter, highScoreBefore) << "a replay leaves the high score alone";
  EXPECT_EQ(desk.GamesKept(), 1) << "the game the replay cut short is not kept, the next one is";
  EXPECT_EQ(VerifyLastGame(desk).rfind("score ", 0), 0u) << "the kept game is the player's next";
}

TEST(ReplayDesk, RefusesBytesThatAreNotAReplayAndChangesNothing) {
  const std::vector<std::uint8_t> good =
      ReadBytes(SourcePath("tests/data/replays/scripted.replay"));
  std::vector<std::uint8_t> newer = good;
  newer[8] = 9;  // the format version, little-endian
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"a model file", ReadBytes(SourcePath("data/model/block.mqo")), "not a replay"},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2),
       "cut short"},
      {"a newer format", newer, "format 9"},
      {"nothing", {}, "not a replay"},
  };
  replay::ReplayDesk desk;
  std::vector<std::string> reasons;
  RunWithDesk(desk, [&](platform::HeadlessDevice& d, std::int64_t frame) {
    if (frame == 2) d.keys[kKeyC] = 1;
    if (frame == 200) {
      for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(desk.Watch(c.bytes, &why)) << c.what;
        reasons.push_back(why);
      }
    }
    Steer(d, frame);
    return desk.GamesKept() == 0 && frame < 40'000;
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(reasons[i], "") << cases[i].what;
    EXPECT_NE(reasons[i].find(cases[i].reason), std::string::npos)
        << cases[i].what << ": " << reasons[i];
  }
  EXPECT_EQ(desk.ReplaysBegun(), 0);
  EXPECT_EQ(desk.GamesKept(), 1) << "the game under way goes on and is kept";
}

}  // namespace
