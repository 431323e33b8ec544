// A whole game on the headless device with the real pools and armaments: start-up as the
// program does it, [C], 90 seconds of scripted keys on a slow machine, the end, a second start. The
// model files are not in the test's folder, so nothing is visible, while the rules run unchanged.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/entry_point.h"
#include "armament/armament_lists.h"
#include "platform/key_codes.h"
#include "play/clock.h"
#include "play/game_state.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/play_fixture.h"
#include "tests/support/test_support.h"

namespace {

constexpr std::int64_t kGameNs = 90'000'000'000;
// Each frame takes a further 33.3 ms on top of its paced 16.7: a machine that manages 20 frames
// a second. The game still lasts 90 seconds of wall time, in a third of the frames.
constexpr std::int64_t kSlowFrameExtraNs = 33'334'000;

struct FrameRecord {
  std::int64_t startNs = 0;  // NowNs at the top of the frame
  bool playing = false;      // as the frame left it
  std::int64_t score = 0;
  std::int64_t highScore = 0;
  std::int64_t allocations = 0;  // heap allocations made up to the end of the frame
};

// The keys of frame `frame` (from 1): [C] in the first, then sweeps across the field with the
// arrows, and a Z and an X press now and then.
void ScriptKeys(platform::HeadlessDevice& d, std::int64_t frame, std::int64_t secondStart) {
  d.keys.fill(0);
  if (frame == 1 || frame == secondStart) d.keys[kKeyC] = 1;
  const std::int64_t phase = frame % 240;
  d.keys[phase < 120 ? kKeyRight : kKeyLeft] = 1;
  if (frame % 600 < 200) d.keys[kKeyUp] = 1;
  if (frame % 600 >= 400) d.keys[kKeyDown] = 1;
  if (frame % 300 == 150) d.keys[kKeyZ] = 1;
  if (frame % 300 == 250) d.keys[kKeyX] = 1;
}

TEST(WholeGame, NinetySecondsEndOnTheRightFrameKeepTheHighScoreAndAllocateNothing) {
  auto& device = platform::InstallHeadlessDevice();
  ResetGameState();
  g_mainArmaments.clear();  // start-up appends to them
  g_subArmaments.clear();

  std::vector<FrameRecord> frames;  // frames[k]: frame k; frames[0]: before the first
  frames.reserve(4000);
  frames.emplace_back();
  std::int64_t endFrame = 0;
  std::int64_t secondStart = 0;
  device.onPump = [&](platform::HeadlessDevice& d) {
    const std::int64_t frame = d.pumpCount - 1;  // the frame that just ended
    if (!frames.empty()) {
      frames.back().playing = g_playing;
      frames.back().score = g_score;
      frames.back().highScore = g_highScore;
      frames.back().allocations = allocation_counter::Count();
    }
    if (frame > 1 && !g_playing && endFrame == 0) {
      endFrame = frame;
      secondStart = frame + 30;  // thirty title frames, then [C] again
    }
    if (secondStart != 0 && frame == secondStart + 5) return false;
    ScriptKeys(d, frame + 1, secondStart);
    d.Advance(kSlowFrameExtraNs);
    frames.push_back({NowNs(), false, 0, 0, 0});
    return true;
  };

  test_support::CaptureStdout out;
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_EQ(RunProgram(), 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("[ whole game ] %zu frames in %.3f s of test time\n", frames.size(), seconds);

  ASSERT_GT(endFrame, 0) << "the game never ended";
  const std::int64_t gameStart = frames[1].startNs;
  // The end comes in the first frame that finds 90 whole seconds gone, and not one before.
  EXPECT_GE(frames[endFrame].startNs - gameStart, kGameNs);
  EXPECT_LT(frames[endFrame - 1].startNs - gameStart, kGameNs);
  EXPECT_TRUE(frames[endFrame - 1].playing);
  EXPECT_GT(endFrame, 1750);  // about 20 frames a second
  EXPECT_LT(endFrame, 1850);
  // The shots scored; the high score took the final score at the end and only then.
  const std::int64_t finalScore = frames[endFrame].score;
  EXPECT_GT(finalScore, 0);
  EXPECT_EQ(frames[endFrame - 1].highScore, 0);
  EXPECT_EQ(frames[endFrame].highScore, finalScore);
  for (std::int64_t k = endFrame; k < secondStart; ++k) {
    EXPECT_FALSE(frames[k].playing);
    EXPECT_EQ(frames[k].score, finalScore);  // the title keeps showing the last game's score
  }
  // The second game starts from 0 and keeps the high score.
  EXPECT_TRUE(frames[secondStart].playing);
  EXPECT_EQ(frames[secondStart].highScore, finalScore);
  EXPECT_LT(frames[secondStart].score, finalScore);
  // No heap allocation in any playing frame after the start frame (which loads the music).
  EXPECT_EQ(frames[endFrame - 1].allocations - frames[1].allocations, 0);
}

}  // namespace
