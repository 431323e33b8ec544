// Watching the window's replay on the headless device: whatever mix of jumps back and forward,
// speeds and pauses the viewer's keys ask for, every frame shown has the state the plain replay
// has at that frame, the replay ends with its recorded score and digest, and a recorder keeping
// it writes the replay's own file again, byte for byte. Esc ends it at once, with the player's
// high score and random generator as they were and nothing recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/replay/bytes.h"
#include "app/replay/playback.h"
#include "app/replay/recorder.h"
#include "app/replay/replay_file.h"
#include "app/replay/replay_shell.h"
#include "app/replay/replay_snapshots.h"
#include "app/replay/replay_viewer.h"
#include "app/replay/world_state.h"
#include "platform/headless_device.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "play/game_state.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kWindowReplay = fs::path(PUCHIMERAN_SOURCE_DIR) / "tests/data/replays/window.replay";

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

replay::ReplayData LoadWindowReplay() {
  replay::ReplayData data;
  std::string error;
  EXPECT_TRUE(replay::LoadReplayFile(kWindowReplay, &data, &error)) << error;
  return data;
}

// The combined digest of the state after each frame of the replay played straight through.
std::vector<std::uint64_t> DigestsFrameByFrame() {
  std::vector<std::uint64_t> digests;
  platform::InstallHeadlessDevice(platform::HeadlessDraws::kDiscarded);
  KitSetScreenMode(640, 480, 32, 60);
  EXPECT_EQ(KitInit(), 0);
  ResetGameState();
  BuildWorld(WorldModels::kNone);
  replay::ReplayPlayback playback(LoadWindowReplay(), replay::OnMismatch::kStop);
  std::string error;
  EXPECT_TRUE(playback.Begin(&error)) << error;
  while (!playback.Finished()) {
    RunGameFrame(kNoModel, &playback);
    digests.push_back(replay::CombinedDigest(replay::DigestWorld()));
  }
  EXPECT_EQ(playback.Mismatch(), "");
  ClearWorld();
  KitEnd();
  return digests;
}

// The program on the headless device with the window's pieces (a shell showing `playback`
// once `showAt` pumps have passed, a recorder in `folder` hearing every source, the viewer);
// `step` runs at each pump with the device, the viewer and the pump's number, and says whether
// to go on. Keys it sets are held for the next frame only.
struct Watch {
  replay::ReplayShell shell;
  replay::ReplayViewer viewer{shell, shell};
};

void RunWatched(Watch& watch, replay::ReplayRecorder& recorder, std::int64_t showAt,
                const std::function<bool(platform::HeadlessDevice&, std::int64_t)>& step) {
  watch.shell.Keep(recorder, Hears::kEverySource);
  auto& device = platform::InstallHeadlessDevice();
  ClearWorld();
  device.onPump = [&](platform::HeadlessDevice& d) {
    d.keys.fill(0);
    if (d.pumpCount == showAt) {
      watch.shell.Show(std::make_unique<replay::ReplayPlayback>(LoadWindowReplay(),
                                                                replay::OnMismatch::kPlayOn));
    }
    return step(d, d.pumpCount);
  };
  test_support::CaptureStdout quiet;   // the game's log lines
  testing::internal::CaptureStderr();  // (no models in the test's folder: it says so)
  EXPECT_EQ(RunProgram(&watch.viewer), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("disagrees"), std::string::npos) << said;
  ClearWorld();
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

TEST(ReplayViewer, EveryFrameShownAfterJumpsSpeedsAndPausesIsTheRecordedOne) {
  const std::vector<std::uint64_t> digests = DigestsFrameByFrame();
  ASSERT_EQ(digests.size(), LoadWindowReplay().frames.size());

  // What the viewer is asked for, by pump: the keys (each held for one frame), or the bar.
  struct Ask {
    std::int64_t pump;
    std::uint8_t key;  // 0: the bar, at `fraction`, or at the time of `frame`
    double fraction;
    std::size_t frame = 0;
  };
  // The states kept on the way, at 600 and 1,200 frames (10 s, 20 s) and on: jumps back land on
  // such a frame, next to it and between two.
  constexpr std::size_t kKept = 2 * replay::kFramesBetweenSnapshots;
  const Ask asks[] = {
      {20, kKeyPageDown, 0},  {30, kKeyPageDown, 0},  {40, kKeyPageUp, 0},  // 20 s on, 10 back
      {50, kKeyRight, 0},     {60, kKeyRight, 0},     {61, kKeyRight, 0},   // 4x, 16x, 16x
      {70, kKeySpace, 0},     {90, kKeyPageUp, 0},    {110, kKeySpace, 0},  // paused, back, on
      {120, kKeyLeft, 0},     {121, kKeyPageUp, 0},   {122, kKeyPageUp, 0},
      {123, kKeyPageUp, 0},   {124, kKeyPageUp, 0},   {125, kKeyPageUp, 0},  // back to the start
      {140, 0, 0.75},         {150, 0, 0.25},         {160, kKeyPadRightShoulder, 0},
      {170, kKeyPadStart, 0}, {180, kKeyPadStart, 0}, {185, 0, 0.75},
      {186, 0, 0, kKept + 1}, {187, 0, 0, kKept},     {188, 0, 0, kKept - 1},
      {189, 0, 0, kKept},     {190, 0, 0, kKept + 1},
  };
  std::size_t wanted = 0;  // the frame a bar's jump to a frame is to show next, 0: none
  test_support::TempFolder folder("puchimeran-viewer");
  replay::ReplayRecorder recorder(folder.Path());
  Watch watch;
  // The bar's fraction for the first frame at or past a frame's recorded time, as the viewer
  // counts it: readings[0] is the game's start, readings[f + 1] frame f's end test.
  const replay::ReplayData recorded = LoadWindowReplay();
  const auto fractionOf = [&](std::size_t frame) {
    const std::int64_t start = recorded.readings.front();
    const double length = static_cast<double>(watch.viewer.LengthNs());
    // A microsecond early: the frame before it is a whole frame's time earlier still.
    return static_cast<double>(recorded.readings[frame + 1] - start - 1'000) / length;
  };
  std::int64_t framesChecked = 0;
  std::size_t mostKept = 0;
  std::size_t pausedAt = 0;
  std::int64_t endedAt = 0;
  RunWatched(watch, recorder, 1, [&](platform::HeadlessDevice& d, std::int64_t pump) {
    replay::ReplayPlayback* playing = watch.shell.Playing();
    if (playing != nullptr && playing->NextFrame() > 0) {
      const std::size_t shown = playing->NextFrame() - 1;
      EXPECT_EQ(replay::CombinedDigest(replay::DigestWorld()), digests[shown])
          << "frame " << shown << " at pump " << pump;
      ++framesChecked;
      mostKept = std::max(mostKept, watch.viewer.Snapshots().Count());
      if (pump == 71) pausedAt = shown;
      if (pump > 71 && pump < 90) {
        EXPECT_EQ(shown, pausedAt) << "paused, at pump " << pump;
      }
      if (wanted != 0) {
        EXPECT_EQ(shown, wanted) << "the bar's jump, at pump " << pump;
      }
    }
    wanted = 0;
    for (const Ask& ask : asks) {
      if (ask.pump != pump) continue;
      if (ask.key != 0) d.keys[ask.key] = 1;
      if (ask.key == 0 && ask.frame == 0) watch.viewer.JumpTo(ask.fraction);
      if (ask.frame != 0) {
        watch.viewer.JumpTo(fractionOf(ask.frame));
        wanted = ask.frame;
      }
    }
    if (endedAt == 0 && watch.shell.ReplaysShown() == 1) endedAt = pump;
    return endedAt == 0 ? pump < 20'000 : pump < endedAt + 3;
  });
  EXPECT_GT(framesChecked, 100);
  EXPECT_GE(mostKept, 4u) << "states are kept on the way";
  ASSERT_EQ(watch.shell.ReplaysShown(), 1);
  EXPECT_EQ(watch.shell.ShownMismatch(), "");
  std::ifstream expected(kWindowReplay.parent_path() / "window.expected");
  std::string scoreWord, digestWord, digest;
  std::int64_t score = 0;
  expected >> scoreWord >> score >> digestWord >> digest;
  EXPECT_EQ(watch.shell.ShownScore(), score);
  EXPECT_EQ(replay::Hex64(watch.shell.ShownDigest()), digest);
  const std::vector<fs::path> files = FilesIn(folder.Path());
  ASSERT_EQ(files.size(), 1u);
  // The committed file is of the first format; what this build writes of it is the same game
  // in today's, and a file of today's format is written back as it was read.
  EXPECT_TRUE(ReadBytes(files[0]) == replay::EncodeReplay(LoadWindowReplay()))
      << "the kept replay differs from the one shown";
}

TEST(ReplayViewer, AtSixteenTimesTheReplayEndsInAFractionOfItsFrames) {
  test_support::TempFolder folder("puchimeran-viewer-fast");
  replay::ReplayRecorder recorder(folder.Path());
  Watch watch;
  std::int64_t endedAt = 0;
  RunWatched(watch, recorder, 1, [&](platform::HeadlessDevice& d, std::int64_t pump) {
    if (pump == 3 || pump == 5) d.keys[kKeyRight] = 1;  // 4x, then 16x
    if (watch.shell.ReplaysShown() == 1) endedAt = pump;
    return endedAt == 0 && pump < 20'000;
  });
  ASSERT_EQ(watch.shell.ReplaysShown(), 1);
  EXPECT_EQ(watch.shell.ShownMismatch(), "");
  // 90 recorded seconds at 16x are under 6 s of 60 frames each; at 1x they would be 5,400.
  EXPECT_LT(endedAt, 600);
  EXPECT_EQ(FilesIn(folder.Path()).size(), 1u);
}

TEST(ReplayViewer, EscEndsTheReplayAtOnceWithThePlayersHighScoreAndGenerator) {
  test_support::TempFolder folder("puchimeran-viewer-esc");
  replay::ReplayRecorder recorder(folder.Path());
  Watch watch;
  platform::RandomState before{};
  bool titleAfter = false;
  std::int64_t highScoreAfter = -1;
  platform::RandomState after{};
  RunWatched(watch, recorder, 10, [&](platform::HeadlessDevice& d, std::int64_t pump) {
    if (pump == 10) {
      g_highScore = 77;
      before = KitRandomState();
    }
    if (pump == 200) d.keys[kKeyEscape] = 1;
    if (pump == 202) {
      titleAfter = !g_playing && watch.shell.Playing() == nullptr && !watch.viewer.Watching();
      highScoreAfter = g_highScore;
      after = KitRandomState();
    }
    return pump < 210;
  });
  EXPECT_TRUE(titleAfter);
  EXPECT_EQ(highScoreAfter, 77);
  EXPECT_TRUE(after == before) << "the player's generator is given back";
  EXPECT_EQ(watch.shell.ReplaysShown(), 0);
  EXPECT_TRUE(FilesIn(folder.Path()).empty()) << "the game cut off is not kept";
}

}  // namespace
