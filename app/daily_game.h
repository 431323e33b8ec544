// Today's game: every game of a run starts from the day's start, the world as at program start
// (every pool record free, no shot, the first armaments) with the random generator seeded from the
// date, so that the same keys at the same frames give every player the same game on every build.
// A game takes its date when it starts: one that runs past midnight stays the day it started.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "play/game_rules.h"

// The date of the daily game now being played or shown ("2027-01-05"), empty for a game that is
// not one. Set as a game starts (a replay being shown sets its own), read by the recorder.
const std::string& DailyDateOfThisGame();
void SetDailyDateOfThisGame(std::string date);

// The world as at program start with the generator of the day's game, as a replay's start state.
// The world must be freshly built (nothing has moved yet); it is left as it was.
std::vector<std::uint8_t> DailyStartState(const std::string& date);

class DailyGames final : public GameStartSetup {
 public:
  // `date` as YYYY-MM-DD, or empty for the day in UTC at each game's start by `secondsNow`
  // (seconds since 1970; by default the kit's wall clock).
  explicit DailyGames(std::string date, std::function<std::int64_t()> secondsNow = {});
  ~DailyGames() override;
  DailyGames(const DailyGames&) = delete;
  DailyGames& operator=(const DailyGames&) = delete;

  // While this says a replay is being shown, its game keeps the start the replay brought.
  void SetReplayShown(std::function<bool()> replayShown) { replayShown_ = std::move(replayShown); }

  // How many daily games have started, and the date of the last (or, before the first, of a
  // game started now).
  std::int64_t GamesStarted() const { return gamesStarted_; }
  std::string Date() const;

  // Keeps the world as it is, freshly built, as every game's start (or `state`, saved when it
  // was: the page turns today's game on mid-run). Without either, the first game keeps the world
  // as it finds it: on the title nothing moves, so that is the world as built.
  void TakeStartState();
  void TakeStartState(std::vector<std::uint8_t> state) { startState_ = std::move(state); }
  void BeforeGameStarts() override;

 private:
  std::string date_;
  std::function<std::int64_t()> secondsNow_;
  std::function<bool()> replayShown_;
  std::vector<std::uint8_t> startState_;
  std::int64_t gamesStarted_ = 0;
};
