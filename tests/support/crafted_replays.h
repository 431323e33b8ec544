// Replays of games under way, made from a state set by hand rather than recorded: the fuzzers'
// seeds (each armament current, countdowns at zero, blocks ahead, an armed block of each kind at
// the ship) and the hostile files a stranger could pass around. Each needs the world built on
// the headless device (BuildWorld) and leaves it where the crafted game left it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/replay/replay_file.h"

namespace test_support {

struct GameUnderWay {
  std::int32_t mainArmament = 1;
  std::int32_t mainArmamentStock = 2;
  std::int32_t subArmament = 1;
  std::int32_t subArmamentStock = 3;
  std::int32_t armedKind = 1;  // of the armed block at the ship
  int frames = 60;             // the game ends at the last one
};

// A game under way with the ship in the middle, an armed block of `armedKind` at it, a row of
// blocks right ahead and every countdown at zero, played on the headless device for its frames
// (paced at 60 a second) so that its digests are the game's own: it verifies.
replay::ReplayData CraftGame(const GameUnderWay& game);

// The same replay with its start state changed by `change` (run on the world with the state in
// place) and not played again, so the file can hold what no game reaches.
replay::ReplayData ChangeStartState(replay::ReplayData replay, const std::function<void()>& change);
// An armed block at the ship of a kind that no launch draws (ChangeStartState).
replay::ReplayData WithArmedKind(replay::ReplayData replay, std::int32_t kind);

// Seeds for the replay fuzzer: every kind at the ship, each main and sub armament current.
std::vector<std::pair<std::string, replay::ReplayData>> FuzzSeeds();

}  // namespace test_support
