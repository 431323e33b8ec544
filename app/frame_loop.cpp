#include "app/frame_loop.h"

#include <limits>

#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/game_rules.h"
#include "play/game_state.h"
#include "play/overlay.h"
#include "play/player.h"
#include "play/rules_input.h"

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
  SleepUntilNs(deadline);
}

void SleepUntilNs(std::int64_t deadlineNs) {
  for (;;) {
    const std::int64_t t = NowNs();
    if (t >= deadlineNs) return;
    const std::int64_t left = deadlineNs - t;
    KitSleepNs(left < kLongestSleepNs ? left : kLongestSleepNs);
  }
}

namespace {

// The remaining time the last frame's overlay showed, for drawing it again; set only in frames
// whose world update runs (the title overlay never reads it).
std::int64_t g_lastElapsedSeconds = 0;

void DrawSteps(ModelHandle playerModel, std::int64_t elapsedSeconds) {
  DrawPlayfieldFrame();
  g_blocks->Draw();
  g_debris->Draw();
  g_armedBlocks->Draw();
  ArmamentAt(g_mainArmaments, g_mainArmament).Draw();
  ArmamentAt(g_subArmaments, g_subArmament).Draw();
  DrawPlayer(playerModel);
  DrawOverlay(elapsedSeconds);
}

// The game steps of one frame, between the key snapshot and the pacing wait.
void RunGameSteps(ModelHandle playerModel) {
  std::int64_t elapsedSeconds = 0;
  bool worldRuns = true;
  if (g_playing) {
    ArmamentAt(g_mainArmaments, g_mainArmament).Update();
    ArmamentAt(g_subArmaments, g_subArmament).Update();
    StepPlayer();
  } else if (KeyHeld(kKeyC)) {
    StartGame();  // the armaments and the ship first move in the next frame
  } else {
    worldRuns = false;  // the title state: nothing moves, everything is drawn
  }
  if (worldRuns) {
    g_blocks->Update();
    g_debris->Update();
    g_armedBlocks->Update();
    ResolveContacts();
    elapsedSeconds = CheckGameEnd();  // may end the game: this frame then draws the title
    g_lastElapsedSeconds = elapsedSeconds;
  }
  DrawSteps(playerModel, elapsedSeconds);
}

}  // namespace

void FrameObserver::RunFrames(ModelHandle playerModel) {
  RunGameFrame(playerModel, this);
}

void DrawWorldAgain(ModelHandle playerModel) {
  KitClearScreen();
  DrawSteps(playerModel, g_lastElapsedSeconds);
}

void RunGameFrame(ModelHandle playerModel, FrameObserver* observer) {
  if (observer != nullptr) observer->FrameStarting();
  // The one place the rules' source is chosen: a replay stands in for the player, or not, for
  // the whole frame.
  UseRulesSource(observer != nullptr ? observer->Source() : nullptr);
  KitClearScreen();
  ReadFrameKeys();
  if (observer == nullptr) {
    RunGameSteps(playerModel);  // the player's own game: a fault ends the program, as ever
    return;
  }
  try {
    RunGameSteps(playerModel);
  } catch (const std::exception& fault) {
    if (!observer->StepsFailed(fault)) throw;
  }
  observer->StepsDone();
}

void RunFrameLoop(ModelHandle playerModel, FrameObserver* observer) {
  if (KitPumpMessages() == -1) return;
  if (observer != nullptr) observer->LoopStarting();
  for (;;) {
    const std::int64_t frameStartNs = NowNs();
    if (observer != nullptr) {
      observer->RunFrames(playerModel);
    } else {
      RunGameFrame(playerModel, nullptr);
    }
    if (observer != nullptr) SleepUntilNs(observer->ShowNotBeforeNs());
    WaitForFrameEnd(frameStartNs);
    KitPresent();
    if (KitPumpMessages() == -1) return;
  }
}
