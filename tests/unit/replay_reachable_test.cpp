// Replays from strangers: a start state or clock readings that play itself cannot reach are
// refused before anything is put in place, with the reason; a fault that still reaches the rules
// while a replay leads them ends that replay and brings the title back, and the player's own
// game is as it was without one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/replay/playback.h"
#include "app/replay/recorder.h"
#include "app/replay/replay_desk.h"
#include "app/replay/replay_file.h"
#include "app/replay/replay_shell.h"
#include "app/replay/verify.h"
#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/headless_device.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "tests/support/crafted_replays.h"
#include "tests/support/temp_folder.h"

namespace reachable_test {

namespace fs = std::filesystem;
using test_support::GameUnderWay;

platform::HeadlessDevice& BuildWorldHere() {
  platform::HeadlessDevice& device = platform::InstallHeadlessDevice();
  KitSetScreenMode(640, 480, 32, 60);
  EXPECT_EQ(KitInit(), 0);
  ClearWorld();
  BuildWorld(WorldModels::kNone);
  return device;
}

struct Verified {
  int status;
  std::string out;
  std::string err;
};

// The replay saved and verified as --verify-replay does; the world built for crafting is gone.
Verified VerifyData(const replay::ReplayData& data) {
  ClearWorld();
  test_support::TempFolder folder("puchimeran-reachable");
  const fs::path file = folder.Path() / "crafted.replay";
  std::string error;
  EXPECT_TRUE(replay::SaveReplayFile(file, data, &error)) << error;
  std::ostringstream out;
  std::ostringstream err;
  const int status = replay::VerifyReplay(file, out, err);
  return {status, out.str(), err.str()};
}

// Every kind an armed block brings, each main and sub armament current: games under way that
// the rules can follow verify to their end.
TEST(ReachableState, GamesUnderWayThatPlayReachesVerify) {
  BuildWorldHere();
  const auto seeds = test_support::FuzzSeeds();
  for (const auto& [name, data] : seeds) {
    BuildWorldHere();
    const Verified v = VerifyData(data);
    EXPECT_EQ(v.status, replay::kVerified) << name << ": " << v.err;
  }
}

// What a stranger's file could hold that no game reaches, each refused with exit status 2 and
// its reason before a frame is played.
TEST(ReachableState, RefusesStartStatesAndReadingsNoGameReaches) {
  struct Case {
    const char* what;
    std::function<void()> state;                      // run with the start state in place
    std::function<void(replay::ReplayData&)> replay;  // then on the replay's frames, readings
    const char* reason;
  };
  const auto none = [] {};
  const auto same = [](replay::ReplayData&) {};
  const Case cases[] = {
      {"an armed block of kind -1 at the ship", [] { g_armedBlocks->records[0].kind = -1; }, same,
       "armed block records"},
      {"an armed block of kind 5 (main armament 5)", [] { g_armedBlocks->records[0].kind = 5; },
       same, "armed block records"},
      {"an armed block of kind 10 (sub armament 0)", [] { g_armedBlocks->records[0].kind = 10; },
       same, "armed block records"},
      {"an armed block half taken", [] { g_armedBlocks->records[0].hitPoints = 50; }, same,
       "armed block records"},
      {"an armed block off its lane", [] { g_armedBlocks->records[0].position.x = 1.0f; }, same,
       "armed block records"},
      {"a block with hit points above a new one's", [] { g_blocks->records[0].hitPoints = 101; },
       same, "block records"},
      {"a block that carries a kind", [] { g_blocks->records[0].kind = 1; }, same, "block records"},
      {"a block moving sideways", [] { g_blocks->records[0].velocity.x = 1.0f; }, same,
       "block records"},
      {"a block at NaN", [] { g_blocks->records[0].position.z = std::nanf(""); }, same,
       "block records"},
      {"a debris piece with hit points lost", [] { g_debris->records[0].hitPoints = 7; }, same,
       "debris records"},
      {"a debris piece flung fast", [] { g_debris->records[0].velocity.x = 5.0f; }, same,
       "debris records"},
      {"a main armament current and in stock", [] { g_mainArmamentStock = g_mainArmament; }, same,
       "armaments held"},
      {"the initial armament back after a pickup",
       [] {
         g_mainArmament = 0;
         g_mainArmamentStock = 2;
       },
       same, "armaments held"},
      {"a sub armament index 4", [] { g_subArmament = 4; }, same, "armaments held"},
      {"the ship off the playfield", [] { g_playerOffsetX = 6.5f; }, same, "playfield"},
      {"a game under way never started", [] { g_playerBase = Vector{}; }, same, "base"},
      {"four lives", [] { g_lives = 4; }, same, "lives"},
      {"a negative score", [] { g_score = -1; }, same, "score"},
      {"a spawn countdown past its period", [] { g_armedBlocks->spawnCountdown = 101; }, same,
       "countdown"},
      {"a negative fire countdown", [] { g_mainArmaments[1]->fireCountdown = -1; }, same,
       "countdown"},
      {"a game started after its first reading", [] { g_gameStartNs = std::int64_t{1} << 62; },
       same, "starts after"},
      {"the clock going back", none,
       [](replay::ReplayData& d) { d.readings[3] = d.readings[2] - 1; }, "clock goes back"},
      {"a game under way without readings", none, [](replay::ReplayData& d) { d.readings.clear(); },
       "reads no clock"},
      {"a game that runs past its end", none,
       [](replay::ReplayData& d) {
         for (std::size_t i = 1; i < d.readings.size(); ++i) d.readings[i] = d.readings[0];
         d.readings[d.readings.size() - 2] = d.readings[0] + 101'000'000'000;  // game over at 90
         d.readings.back() = d.readings[d.readings.size() - 2];
       },
       "runs longer"},
      // 100,000 frames a second apart, from a start at the clock's far end: seven hours of
      // the longest pause the window keeps.
      {"seven hours of frames", none,
       [](replay::ReplayData& d) {
         d.frames.assign(replay::kMostFrames, 0);
         d.readings.clear();
         for (std::uint32_t i = 0; i < replay::kMostFrames; ++i) {
           d.readings.push_back(d.readings.empty() ? 1'000'000'000'000
                                                   : d.readings.back() + 1'000'000'000);
         }
         d.checkpoints.back().frame = replay::kMostFrames - 1;
       },
       "more frames"},
  };
  for (const Case& c : cases) {
    BuildWorldHere();
    GameUnderWay game;
    game.frames = 5;
    replay::ReplayData data =
        test_support::ChangeStartState(test_support::CraftGame(game), c.state);
    c.replay(data);
    const Verified v = VerifyData(data);
    EXPECT_EQ(v.status, replay::kUnreadable) << c.what << ": " << v.err << v.out;
    EXPECT_NE(v.err.find(c.reason), std::string::npos) << c.what << ": " << v.err;
    EXPECT_EQ(v.err.find(" s in)"), std::string::npos) << c.what << ": refused, not played";
  }
}

// A fault reaching the rules while a replay leads them (here, a kind put in after the start
// state was taken) ends the replay with the fault named, brings the title back, and leaves a
// world the player's next game starts from as ever.
TEST(ReachableState, AFaultInAReplayEndsItAndBringsTheTitle) {
  for (const replay::OnMismatch onMismatch :
       {replay::OnMismatch::kStop, replay::OnMismatch::kPlayOn}) {
    platform::HeadlessDevice& device = BuildWorldHere();
    replay::ReplayData data = test_support::CraftGame(GameUnderWay{});
    const std::int64_t highScore = g_highScore = 777;
    replay::ReplayPlayback playback(std::move(data), onMismatch);
    std::string error;
    ASSERT_TRUE(playback.Begin(&error)) << error;
    g_armedBlocks->records[0].kind = -1;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 10 && !playback.Finished(); ++frame) {
      RunGameFrame(kNoModel, &playback);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(playback.Finished());
    EXPECT_NE(playback.Fault().find("frame 0 (0 s in): the game fails here"), std::string::npos)
        << playback.Fault();
    EXPECT_NE(playback.Fault().find("invalid vector subscript"), std::string::npos);
    EXPECT_EQ(err.find("the replay is ended at frame 0") != std::string::npos,
              onMismatch == replay::OnMismatch::kPlayOn)
        << err;
    EXPECT_FALSE(g_playing);
    EXPECT_EQ(g_mainArmament, 0);
    EXPECT_EQ(g_highScore, highScore);
    for (const BodyRecord& block : g_blocks->records) EXPECT_FALSE(block.active);
    // The title, then [C] and a game of the player's own.
    for (int frame = 0; frame < 30; ++frame) {
      device.keys.fill(0);
      device.keys[kKeyC] = frame == 1 ? 1 : 0;
      RunGameFrame(kNoModel, &playback);
    }
    EXPECT_TRUE(g_playing);
    ClearWorld();
  }
}

// The window's shell (recording every source to a folder) and the page's desk (recording the
// player only) both pass a shown replay's fault on: the replay ends, counted as shown with the
// fault as its disagreement, nothing of that game is kept, and the player's next game starts.
// The replay is a recorded game from the title; the fault is put in once its game is under way.
TEST(ReachableState, AFaultInAShownReplayEndsItWhereverItIsShown) {
  using Play = std::function<void(FrameObserver&)>;
  struct Case {
    const char* what;
    std::function<void(const replay::ReplayData&, const Play&)> show;
  };
  test_support::TempFolder folder("puchimeran-fault-shown");
  const Case cases[] = {
      {"the window",
       [&](const replay::ReplayData& data, const Play& play) {
         replay::ReplayRecorder recorder(folder.Path());
         replay::ReplayShell shell;
         shell.Keep(recorder, Hears::kEverySource);
         shell.Show(std::make_unique<replay::ReplayPlayback>(data, replay::OnMismatch::kPlayOn));
         play(shell);
         EXPECT_EQ(shell.ReplaysShown(), 1);
         EXPECT_NE(shell.ShownMismatch().find("the game fails here"), std::string::npos)
             << shell.ShownMismatch();
         EXPECT_TRUE(recorder.LastFile().empty()) << recorder.LastFile();
       }},
      {"the page",
       [&](const replay::ReplayData& data, const Play& play) {
         replay::ReplayDesk desk;
         std::string error;
         ASSERT_TRUE(desk.Watch(replay::EncodeReplay(data), &error)) << error;
         play(desk);
         EXPECT_EQ(desk.ReplaysShown(), 1);
         EXPECT_NE(desk.ShownMismatch().find("the game fails here"), std::string::npos)
             << desk.ShownMismatch();
         EXPECT_EQ(desk.GamesKept(), 0);
       }},
  };
  replay::ReplayData data;
  std::string error;
  ASSERT_TRUE(replay::LoadReplayFile(
      fs::path(PUCHIMERAN_SOURCE_DIR) / "tests/data/replays/scripted.replay", &data, &error))
      << error;
  for (const Case& c : cases) {
    platform::HeadlessDevice& device = BuildWorldHere();
    c.show(data, [&](FrameObserver& observer) {
      observer.LoopStarting();  // the replay begins: its start state is in place
      for (int frame = 0; frame < 30 && !g_playing; ++frame) RunGameFrame(kNoModel, &observer);
      ASSERT_TRUE(g_playing) << c.what << ": the recorded game starts";
      g_mainArmament = -1;
      testing::internal::CaptureStderr();
      RunGameFrame(kNoModel, &observer);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("the replay is ended at frame"), std::string::npos) << c.what << err;
      EXPECT_FALSE(g_playing) << c.what;
      for (int frame = 0; frame < 3; ++frame) {
        device.keys.fill(0);
        device.keys[kKeyC] = frame == 1 ? 1 : 0;
        RunGameFrame(kNoModel, &observer);
      }
      EXPECT_TRUE(g_playing) << c.what << ": the player's game after it";
    });
    ClearWorld();
  }
  EXPECT_TRUE(fs::is_empty(folder.Path())) << "the cut-off game is not kept";
}

// Without a replay the rules' faults are not caught: play is as it was.
TEST(ReachableState, AFaultInThePlayersOwnGameIsNotCaught) {
  BuildWorldHere();
  g_mainArmament = -1;
  struct Watcher final : FrameObserver {
    void StepsDone() override {}
  } watcher;
  EXPECT_THROW(RunGameFrame(kNoModel, &watcher), std::out_of_range);
  EXPECT_THROW(RunGameFrame(kNoModel, nullptr), std::out_of_range);
  g_mainArmament = 0;
  ClearWorld();
}

}  // namespace reachable_test
