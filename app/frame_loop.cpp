#include "app/frame_loop.h"

#include <limits>

#include "app/clock.h"
#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/kit.h"
#include "play/game_state.h"

std::array<std::uint8_t, kKeyCount> keySnapshot{};

namespace {

constexpr std::int64_t kFrameBudgetUs = 16'666;  // one sixtieth of a second, truncated
constexpr std::int64_t kLongestSleepNs = 864'000'000'000'000;  // ten days

}  // namespace

void WaitForFrameEnd(std::int64_t frameStartNs) {
  const std::int64_t elapsedUs = (NowNs() - frameStartNs) / 1'000;
  const std::int64_t remainingUs = kFrameBudgetUs - elapsedUs;
  const std::int64_t now = NowNs();
  std::int64_t deadline = now;
  if (remainingUs > 0) {
    constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
    const std::int64_t remainingNs = remainingUs * 1'000;
    deadline = now < kLatest - remainingNs ? now + remainingNs : kLatest;
  }
  for (;;) {
    const std::int64_t t = NowNs();
    if (t >= deadline) return;
    const std::int64_t left = deadline - t;
    KitSleepNs(left < kLongestSleepNs ? left : kLongestSleepNs);
  }
}

void RunFrameLoop(ModelHandle playerModel) {
  (void)playerModel;
  if (KitPumpMessages() == -1) return;
  for (;;) {
    const std::int64_t frameStartNs = NowNs();
    KitClearScreen();
    KitReadKeyboard(keySnapshot.data());
    // The playing branch: shots move and hit first, then the world moves; it is drawn in every
    // frame.
    if (g_playing) {
      ArmamentAt(g_mainArmaments, g_mainArmament).Update();
      ArmamentAt(g_subArmaments, g_subArmament).Update();
      g_blocks->Update();
      g_debris->Update();
      g_armedBlocks->Update();
    }
    g_blocks->Draw();
    g_debris->Draw();
    g_armedBlocks->Draw();
    ArmamentAt(g_mainArmaments, g_mainArmament).Draw();
    ArmamentAt(g_subArmaments, g_subArmament).Draw();
    WaitForFrameEnd(frameStartNs);
    KitPresent();
    if (KitPumpMessages() == -1) return;
  }
}
