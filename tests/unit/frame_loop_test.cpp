#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/rules_input.h"
#include "tests/support/armament_fixture.h"
#include "tests/support/cube_mesh.h"
#include "tests/support/field_fixture.h"
#include "tests/support/play_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

namespace {

constexpr std::int64_t kBudgetNs = 16'666'000;

class PacingWait : public ::testing::Test {
 protected:
  void SetUp() override { device_ = &platform::InstallHeadlessDevice(); }
  platform::HeadlessDevice* device_ = nullptr;
};

TEST_F(PacingWait, SleepsUntilTheBudgetAfterTheFrameStartAndNoFurther) {
  struct Case {
    std::int64_t workUs;
    std::int64_t sleeps;
    std::int64_t deadlineNs;  // after the frame start; 0 = return at once
  };
  const Case cases[] = {
      {5'000, 1, kBudgetNs},            // 11,666 us left: one 12 ms sleep
      {0, 1, kBudgetNs},                // a whole budget left: one 17 ms sleep
      {16'665, 1, 16'665'000 + 1'000},  // 1 us left: 1,000 ns after the second reading
      {16'666, 0, 0},                   // exactly the budget: no wait
      {30'000, 0, 0},                   // overrun: no wait, nothing made up
  };
  for (const Case& c : cases) {
    const std::int64_t start = device_->counter;
    device_->counter += c.workUs * 1'000;
    device_->sleepCount = 0;
    WaitForFrameEnd(start);
    EXPECT_EQ(device_->sleepCount, c.sleeps) << c.workUs;
    const std::int64_t end = device_->counter - start;
    if (c.deadlineNs == 0) {
      EXPECT_EQ(end, c.workUs * 1'000) << c.workUs;
    } else {
      EXPECT_GE(end, c.deadlineNs) << c.workUs;
      EXPECT_LT(end, c.deadlineNs + 1'000'000) << "slept past the deadline " << c.workUs;
    }
  }
}

TEST_F(PacingWait, ReadsTheClockAgainAfterEverySleep) {
  // The counter runs at half the speed of the wall clock the sleeps are measured on: the wait
  // must keep sleeping until the counter itself has reached the deadline.
  device_->onSleep = [](platform::HeadlessDevice& d, std::int64_t ms) {
    d.counter -= ms * 500'000;
  };
  const std::int64_t start = device_->counter;
  WaitForFrameEnd(start);
  EXPECT_GE(device_->counter - start, kBudgetNs);
  EXPECT_GT(device_->sleepCount, 1);
}

TEST_F(PacingWait, DeadlineIsClampedNearTheLargestClockValue) {
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
  device_->counter = kLatest - 1'000;  // frequency 1e9: NowNs is the counter itself
  WaitForFrameEnd(device_->counter);
  EXPECT_EQ(device_->counter, kLatest);
  EXPECT_EQ(device_->sleepCount, 1);
}

// The wall clock is moved by `jumpNs` during the first operating-system sleep of a 16 ms wait
// (a clock set back, a clock step forward). The wait ends by whichever clock reaches 16 ms
// first: a clock set back by an hour must not keep the game waiting for an hour.
TEST_F(PacingWait, AWallClockSetBackDuringASleepDoesNotLengthenIt) {
  struct Case {
    const char* what;
    std::int64_t jumpNs;
    std::int64_t countedNs;  // what the counter has moved by the end of the wait
  };
  constexpr std::int64_t kHourNs = 3'600'000'000'000;
  // clang-format off
  const Case cases[] = {
      {"no jump", 0, 17'000'000},
      {"set back a second", -1'000'000'000, 17'000'000},
      {"set back an hour", -kHourNs, 17'000'000},
      {"stepped forward an hour", kHourNs, 17'000'000},
  };
  // clang-format on
  for (const Case& c : cases) {
    device_->sleepCount = 0;
    device_->onSleep = [&c](platform::HeadlessDevice& d, std::int64_t) {
      if (d.sleepCount == 1) d.wallNs += c.jumpNs;
    };
    const std::int64_t start = device_->counter;
    KitSleepNs(kBudgetNs);
    EXPECT_EQ(device_->counter - start, c.countedNs) << c.what;
    EXPECT_EQ(device_->sleepCount, 1) << c.what;
  }
}

// The same through the frame loop's wait: the frame still ends on time.
TEST_F(PacingWait, AFrameWaitEndsOnTimeWhenTheWallClockIsSetBack) {
  device_->onSleep = [](platform::HeadlessDevice& d, std::int64_t) {
    if (d.sleepCount == 1) d.wallNs -= 3'600'000'000'000;
  };
  const std::int64_t start = device_->counter;
  device_->counter += 5'000'000;  // 5 ms of work
  WaitForFrameEnd(start);
  EXPECT_GE(device_->counter - start, kBudgetNs);
  EXPECT_LT(device_->counter - start, kBudgetNs + 1'000'000);
}

TEST(NowNs, SplitsTheCountByTheFrequency) {
  auto& device = platform::InstallHeadlessDevice();
  struct Case {
    std::int64_t count;
    std::int64_t frequency;
    std::int64_t ns;
  };
  const Case cases[] = {
      {0, 10'000'000, 0},
      {123'456'789'012'345, 10'000'000, 12'345'678'901'234'500},
      {3, 3, 1'000'000'000},
      {2, 3, 666'666'666},  // truncating division
      {std::numeric_limits<std::int64_t>::max() / 2, 1'000'000'000,
       std::numeric_limits<std::int64_t>::max() / 2},
  };
  for (const Case& c : cases) {
    device.counter = c.count;
    device.frequency = c.frequency;
    EXPECT_EQ(NowNs(), c.ns) << c.count << "/" << c.frequency;
  }
}

// A sleep in the middle of a frame (anything that waits before the frame is drawn) may render what
// is drawn so far, but what is shown is always the whole frame: a draw after the early render
// has the frame rendered again when it is presented. The usual frame renders once, in its
// pacing wait.
TEST_F(PacingWait, AFrameIsShownWholeWhateverSleptBeforeItWasDrawn) {
  KitSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(KitInit(), 0);
  struct Case {
    const char* what;
    bool sleepBetweenTheDraws;
    bool pacingWait;         // a sleep after both draws
    std::int64_t renders;    // ahead of Present
    bool presentedRendered;  // as told to the device: the early render is the whole frame
  };
  const Case cases[] = {
      {"the pacing wait alone", false, true, 1, true},
      {"a sleep between the draws, then none", true, false, 1, false},
      {"a sleep between the draws, then the pacing wait", true, true, 2, true},
  };
  for (const Case& c : cases) {
    const std::int64_t rendersBefore = device_->renderCount;
    KitClearScreen();
    KitDrawWorldLine(Vector{0, 0, 0}, Vector{1, 0, 0}, 0xFFFFFF);
    if (c.sleepBetweenTheDraws) KitSleepNs(1'000'000);
    KitDrawWorldLine(Vector{0, 1, 0}, Vector{1, 1, 0}, 0xFFFFFF);
    if (c.pacingWait) {
      KitSleepNs(1'000'000);
      EXPECT_EQ(device_->renderedDraws, 2u) << c.what;
    }
    KitPresent();
    EXPECT_EQ(device_->renderCount - rendersBefore, c.renders) << c.what;
    EXPECT_EQ(device_->presentedRendered, c.presentedRendered) << c.what;
  }
  KitEnd();
}

class FrameLoop : public test_support::TestWorld {
 protected:
  FrameLoop() : TestWorld(Kit::kOpened) {}
  void SetUp() override {
    TestWorld::SetUp();
    FillArmamentLists(blockModel_);
  }
  // As if [C] had started a game just now, without StartGame's resets.
  static void Play(const platform::HeadlessDevice& d) {
    g_playing = true;
    g_gameStartNs = d.counter;
    g_lives = 3;
  }
};

TEST_F(FrameLoop, ClosingBeforeTheFirstFrameDrawsNothing) {
  device_->quitRequested = true;
  RunFrameLoop(kNoModel);
  EXPECT_EQ(device_->presentCount, 0);
  EXPECT_EQ(device_->pumpCount, 1);
}

TEST_F(FrameLoop, AFrameBegunIsFinishedAndTheCloseSeenAtItsPump) {
  // The window closes during the third frame: that frame is still presented.
  device_->onPresent = [](platform::HeadlessDevice& d, const platform::FrameScene&) {
    if (d.presentCount == 3) d.quitRequested = true;
  };
  RunFrameLoop(kNoModel);
  EXPECT_EQ(device_->presentCount, 3);
  EXPECT_EQ(device_->pumpCount, 4);
}

TEST_F(FrameLoop, EveryFrameIsPacedAndReadsTheKeyboardOnce) {
  std::int64_t lastPresent = 0;
  std::int64_t shortest = std::numeric_limits<std::int64_t>::max();
  device_->onPresent = [&](platform::HeadlessDevice& d, const platform::FrameScene&) {
    if (lastPresent != 0) shortest = std::min(shortest, d.counter - lastPresent);
    lastPresent = d.counter;
    d.keys[0x2E] = static_cast<std::uint8_t>(d.presentCount % 2);
    if (d.presentCount == 10) d.quitRequested = true;
  };
  RunFrameLoop(kNoModel);
  EXPECT_GE(shortest, kBudgetNs);
  EXPECT_EQ(keySnapshot[0x2E], 1);  // the last frame read the keys the ninth present left
}

TEST_F(FrameLoop, PoolsMoveOnlyInPlayingFramesAndAreDrawnInEveryFrame) {
  BodyRecord& block = g_blocks->records[5];
  block.active = true;
  block.position.z = 50.0f;
  KitSetModelVisible(block.model, 1);
  struct Seen {
    std::size_t drawn;
    float z;
  };
  std::vector<Seen> seen;
  // Three title frames, then two playing frames.
  device_->onPresent = [&](platform::HeadlessDevice& d, const platform::FrameScene& scene) {
    seen.push_back({scene.drawList->models.size(), block.position.z});
    if (d.presentCount == 3) Play(d);
    if (d.presentCount == 5) d.quitRequested = true;
  };
  RunFrameLoop(kNoModel);
  g_playing = false;

  ASSERT_EQ(seen.size(), 5u);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(seen[frame].drawn, 1u) << frame;
    EXPECT_EQ(seen[frame].z, 50.0f) << frame;
  }
  // The first playing update launches a block at once (the countdown starts at 0), and the
  // initial armament fires its first shot.
  EXPECT_EQ(seen[3].drawn, 3u);
  EXPECT_EQ(seen[4].z, 50.0f - 0.2f - 0.2f);
  EXPECT_EQ(g_blocks->spawnCountdown, 9);
  EXPECT_EQ(g_debris->records[0].velocity.y, 0.0f - 0.005f - 0.005f);
  EXPECT_EQ(g_armedBlocks->spawnCountdown, 98);
}

// The handles that Update showed (put in flight) during one run, in call order.
std::vector<int> ShownHandles(const std::vector<std::string>& trace) {
  std::vector<int> handles;
  for (const std::string& call : trace) {
    int handle = 0;
    if (std::sscanf(call.c_str(), "KitSetModelVisible(%d, 1)", &handle) == 1 &&
        call.ends_with(", 1)")) {
      handles.push_back(handle);
    }
  }
  return handles;
}

TEST_F(FrameLoop, PlayingFramesStepTheCurrentMainThenSubArmamentAndEveryFrameDrawsThem) {
  Play(*device_);
  g_mainArmament = 2;  // giant shot: one shot
  g_subArmament = 3;   // side spread: six shots
  std::vector<std::size_t> drawn;
  device_->onPresent = [&](platform::HeadlessDevice& d, const platform::FrameScene& scene) {
    drawn.push_back(scene.drawList->models.size());
    if (d.presentCount == 1) g_playing = false;  // the game ends: the next frames only draw
    if (d.presentCount == 3) d.quitRequested = true;
  };
  platform::Kit().tracing = true;
  RunFrameLoop(kNoModel);

  const std::vector<ShotRecord>& main = ShotsOf(*g_mainArmaments[2]);
  const std::vector<ShotRecord>& sub = ShotsOf(*g_subArmaments[3]);
  std::vector<int> expected = {main[0].model};
  for (std::size_t i = 0; i < 6; ++i) expected.push_back(sub[i].model);
  expected.push_back(g_blocks->records[0].model);  // then the block pool launches a block
  EXPECT_EQ(ShownHandles(platform::Kit().trace), expected);
  // Seven shots and the block the pool launched in the playing frame.
  EXPECT_EQ(drawn, (std::vector<std::size_t>{8, 8, 8}));
  EXPECT_EQ(main[0].position, PlayerPosition()) << "fired once, never moved";
  EXPECT_EQ(ActiveShots(sub), 6);
  for (const auto& other : {g_mainArmaments[0], g_mainArmaments[1], g_mainArmaments[3],
                            g_subArmaments[1], g_subArmaments[2]}) {
    EXPECT_EQ(other->fireCountdown, 0) << "only the current armaments are stepped";
  }
}

}  // namespace
