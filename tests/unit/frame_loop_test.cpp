#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/clock.h"
#include "app/frame_loop.h"
#include "platform/kit.h"
#include "play_fixture.h"
#include "test_support.h"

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

// The loop runs the game's steps, so it needs the pools and armament lists in place.
class FrameLoop : public play_test::PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    device_ = device;
  }
  platform::HeadlessDevice* device_ = nullptr;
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

}  // namespace
