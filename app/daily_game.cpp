#include "app/daily_game.h"

#include <utility>

#include "app/daily_date.h"
#include "app/replay/world_state.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/kit_message.h"

namespace {

std::string g_dailyDate;

}  // namespace

const std::string& DailyDateOfThisGame() {
  return g_dailyDate;
}

void SetDailyDateOfThisGame(std::string date) {
  g_dailyDate = std::move(date);
}

std::vector<std::uint8_t> DailyStartState(const std::string& date) {
  const platform::RandomState before = KitRandomState();
  KitRestoreRandomState(DailyRandomState(date));
  std::vector<std::uint8_t> state = replay::SaveWorld();
  KitRestoreRandomState(before);
  return state;
}

DailyGames::DailyGames(std::string date, std::function<std::int64_t()> secondsNow)
    : date_(std::move(date)), secondsNow_(std::move(secondsNow)) {
  if (!secondsNow_) {
    // The device's wall clock, which the tests' headless device lets them set.
    secondsNow_ = [] {
      const std::int64_t ns = platform::Kit().device->WallNs();
      return ns / 1'000'000'000 - (ns % 1'000'000'000 < 0 ? 1 : 0);
    };
  }
  SetGameStartSetup(this);
}

DailyGames::~DailyGames() {
  SetGameStartSetup(nullptr);
  SetDailyDateOfThisGame({});
}

std::string DailyGames::Date() const {
  return date_.empty() ? UtcDate(secondsNow_()) : date_;
}

void DailyGames::TakeStartState() {
  if (startState_.empty()) startState_ = replay::SaveWorld();
}

void DailyGames::BeforeGameStarts() {
  if (replayShown_ && replayShown_()) return;
  TakeStartState();  // the first game: the world as built (see TakeStartState)
  std::string error;
  if (!replay::RestoreWorld(startState_, &error)) {
    // Cannot happen: the state was saved from this very world.
    platform::KitMessage("today's game cannot start from the day's start: %s", error.c_str());
    return;
  }
  const std::string date = Date();
  KitRestoreRandomState(DailyRandomState(date));
  SetDailyDateOfThisGame(date);
  ++gamesStarted_;
}
