// The whole state of a game as bytes: the game-state globals, every pool record (blocks, debris,
// armed blocks, each armament's shots), the spawn and fire countdowns and the random generator.
// A replay starts from such a snapshot (free records keep moving between games and countdowns
// carry over, so a game depends on the ones before it) and checks a digest of it every second.
// The high score is not part of it: a replay does not change it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "play/game_state.h"

namespace replay {

// The parts of the state, each with its own digest, so a mismatch can say what differs.
enum class Part : int {
  kGame,
  kBlocks,
  kDebris,
  kArmedBlocks,
  kMainArmaments,
  kSubArmaments,
  kRandom,
};
inline constexpr int kPartCount = 7;

// "score and ship", "blocks", ...: what a mismatch names.
const char* PartName(Part part);

using PartDigests = std::array<std::uint64_t, kPartCount>;

// The digest of every part of the current state.
PartDigests DigestWorld();
// One digest of them all, the one a verification prints.
std::uint64_t CombinedDigest(const PartDigests& parts);

// The current state, with runs of identical records stored once (most debris records are alike).
std::vector<std::uint8_t> SaveWorld();
// The same into `bytes`, whose reserved room it keeps: at a game's start, a recorder that made
// room for it beforehand adds nothing to the heap.
void SaveWorld(std::vector<std::uint8_t>& bytes);
// Puts a saved state back: the records, their models shown or hidden as they are in play or
// free, and the generator. False with the reason when the bytes are not a state of this game's
// pools; nothing is changed then.
bool RestoreWorld(std::span<const std::uint8_t> bytes, std::string* error);

// The game-state globals a saved state holds (its first part), the high score left at 0; false
// when the bytes are too short to hold them. Nothing is checked or changed.
bool PeekGameState(std::span<const std::uint8_t> bytes, GameState* state);

// The largest clock reading a replay may hold: differences of two readings stay in range.
inline constexpr std::int64_t kLatestReplayReading = std::int64_t{1} << 62;

}  // namespace replay
