// What play itself can bring about, record by record: a replay's start state and its clock
// readings are taken only when the game could have reached them. A stranger's file may hold
// anything, and the rules trust their own values (an armed block's kind picks an armament list
// member, a game's start time decides when it ends), so every value is checked against what the
// rules write, not only against what would overflow.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "armament/armament.h"
#include "field/body_record.h"
#include "play/game_state.h"

namespace replay {

// Every spawn and fire period of the game is at most this many updates; a countdown lies
// between 0 (never counted) and its period.
inline constexpr std::int32_t kLongestPeriod = 100;

// Records as the pools' own rules leave them between two frames. Blocks are never rotated and
// carry no kind; debris pieces are never hit; armed blocks are launched with a kind that hands
// over an armament or clears the field, and are taken (hit points 0) or not (100).
bool BlockReachable(const BodyRecord& record);
bool DebrisReachable(const BodyRecord& record);
bool ArmedBlockReachable(const BodyRecord& record);
bool ShotReachable(const ShotRecord& record);

// The game-state globals as play leaves them: the ship within the playfield, each armament slot
// holding a list member that the pickups and swaps can put there, lives as a game start sets
// them. False with the reason when not.
bool GameStateReachable(const GameState& state, std::string* error);

// A game lasts kGameSeconds; a replay whose readings, counted from its game's start, run past
// that and this margin (before the reading that ends it) is not a game this program played.
inline constexpr std::int64_t kGameMarginNs = 10'000'000'000;
// Frames are paced to at most 60 a second, so no game has more frames than this.
inline constexpr std::size_t kMostGameFrames = 6'000;

// Whether the frames and the clock readings fit one game that starts from `state` (a game under
// way, or the title from which the first frame starts one): readings never go back, a game under
// way started no later than its first reading, and no reading before the last lies past the
// game's end plus the margin. False with the reason when not.
bool ReadingsFitOneGame(const GameState& state, std::size_t frameCount,
                        std::span<const std::int64_t> readings, std::string* error);

}  // namespace replay
