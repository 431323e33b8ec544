#include "app/replay/reachable_state.h"

#include <cmath>

#include "armament/armament_table.h"
#include "field/launch_values.h"
#include "play/game_rules.h"

namespace replay {

namespace {

// Hit points only ever fall from 100 (shots take damage off without clamping, contacts and the
// clear-all set 0); this keeps a hostile value from running the subtraction past its range.
constexpr std::int32_t kLowestHitPoints = -1'000'000'000;
constexpr std::int32_t kNewHitPoints = 100;
// Every launch draws (R - centre) / 127 × 0.02 with R from 0 to 255: at most 128/127 × 0.02.
constexpr float kMostSpin = 0.021f;
// Debris pieces fly off at (R - 128) / 127 × 0.2 sideways and (R - 64) / 127 × 0.2 upward, and
// then only fall faster.
constexpr float kMostPieceSpeed = 0.21f;
constexpr float kMostPieceRise = 0.31f;
constexpr float kShipY = 5.0f;

bool Finite(const Vector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Zero(const Vector& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool Within(float value, float low, float high) {
  return low <= value && value <= high;  // false for NaN
}

bool SpinReachable(const Vector& spin) {
  return Within(spin.x, -kMostSpin, kMostSpin) && Within(spin.y, -kMostSpin, kMostSpin) &&
         Within(spin.z, -kMostSpin, kMostSpin);
}

bool FiniteRecord(const BodyRecord& r) {
  return Finite(r.position) && Finite(r.velocity) && Finite(r.rotation) &&
         Finite(r.angularVelocity);
}

// A block or armed block in flight: launched in one of the seven lanes at the far end, 5 up,
// moving only toward the camera, and gone once past the ship's area.
bool InFlight(const Vector& at) {
  const float lane = (at.x + 6.0f) / 2.0f;
  return Within(at.x, -6.0f, 6.0f) && lane == std::floor(lane) && at.y == kLaunchY &&
         at.z > kExpiryZ && at.z <= kLaunchZ;
}

// The kinds a launch draws: main armaments 1 to 3, sub armaments 1 to 3, the clear-all.
bool KindDrawn(std::int32_t kind) {
  return kind == kClearAllKind || FactsOfKind(kind) != nullptr;
}

// The current and stocked index of one armament list. Both are 0 when a game starts; the first
// pickup makes another current and puts 0 in stock, where it reads as empty; from then on the
// current one is never 0 and never the one in stock (a pickup of either changes nothing).
bool SlotsReachable(std::int32_t current, std::int32_t stock) {
  const bool inList = current >= 0 && current <= 3 && stock >= 0 && stock <= 3;
  if (!inList) return false;
  if (current == 0) return stock == 0;
  return current != stock;
}

}  // namespace

bool BlockReachable(const BodyRecord& r) {
  return FiniteRecord(r) && r.kind == -1 && r.hitPoints >= kLowestHitPoints &&
         r.hitPoints <= kNewHitPoints && Zero(r.velocity) && Zero(r.rotation) &&
         Zero(r.angularVelocity) && (!r.active || InFlight(r.position));
}

bool DebrisReachable(const BodyRecord& r) {
  return FiniteRecord(r) && r.kind == -1 && r.hitPoints == kNewHitPoints &&
         Within(r.velocity.x, -kMostPieceSpeed, kMostPieceSpeed) &&
         r.velocity.y <= kMostPieceRise &&
         Within(r.velocity.z, -kMostPieceSpeed, kMostPieceSpeed) &&
         SpinReachable(r.angularVelocity) && (!r.active || r.position.y > -10.0f);
}

bool ArmedBlockReachable(const BodyRecord& r) {
  // A record never launched keeps the kind it was built with (-1); one launched has a kind drawn
  // and keeps it when it is freed.
  const bool kindFits = KindDrawn(r.kind) || (r.kind == -1 && !r.active);
  return FiniteRecord(r) && kindFits && (r.hitPoints == 0 || r.hitPoints == kNewHitPoints) &&
         Zero(r.velocity) && SpinReachable(r.angularVelocity) &&
         (!r.active || InFlight(r.position));
}

bool ShotReachable(const ShotRecord& r) {
  return Finite(r.position) && Finite(r.velocity);
}

bool GameStateReachable(const GameState& s, std::string* error) {
  const auto refuse = [error](const char* why) {
    *error = why;
    return false;
  };
  const bool started = s.playerBase.x == 0.0f && s.playerBase.y == kShipY && s.playerBase.z == 0.0f;
  const bool neverStarted = Zero(s.playerBase);
  if (!(started || (neverStarted && !s.playing))) {
    return refuse("the ship's base is not where a game puts it");
  }
  if (!Within(s.playerOffsetX, kPlayfieldMinX, kPlayfieldMaxX) ||
      !Within(s.playerOffsetZ, kPlayfieldMinZ, kPlayfieldMaxZ)) {
    return refuse("the ship is outside the playfield");
  }
  if (!SlotsReachable(s.mainArmament, s.mainArmamentStock) ||
      !SlotsReachable(s.subArmament, s.subArmamentStock)) {
    return refuse("the armaments held are not ones the pickups hand over");
  }
  // Set to 3 by every game start and lowered by nothing.
  constexpr std::int32_t kLivesAtStart = 3;
  if (s.lives != kLivesAtStart && !(s.lives == 0 && neverStarted)) {
    return refuse("the lives are not what a game start sets");
  }
  if (s.score < 0 || s.score > (std::int64_t{1} << 60)) return refuse("the score is out of range");
  if (s.clearAllTaken != 0 && s.clearAllTaken != 1) return refuse("the clear-all flag is damaged");
  return true;
}

bool ReadingsFitOneGame(const GameState& state, std::size_t frameCount,
                        std::span<const std::int64_t> readings, std::string* error) {
  if (frameCount > kMostGameFrames) {
    *error = "it has more frames than a game lasts";
    return false;
  }
  for (std::size_t i = 1; i < readings.size(); ++i) {
    if (readings[i] < readings[i - 1]) {
      *error = "its clock goes back";
      return false;
    }
  }
  if (readings.empty()) {
    // Only a replay that starts no game can go without (its one title frame reads no clock).
    if (!state.playing) return true;
    *error = "its game under way reads no clock";
    return false;
  }
  if (state.playing && state.gameStartNs > readings.front()) {
    *error = "its game starts after its first clock reading";
    return false;
  }
  // The game starts at its start time, or (from the title) at the first reading.
  const std::int64_t start = state.playing ? state.gameStartNs : readings.front();
  constexpr std::int64_t kLongestNs = kGameSeconds * 1'000'000'000 + kGameMarginNs;
  // The last reading may come after a long pause (the game ends at it); every one before it is
  // one at which the game went on.
  const std::int64_t beforeLast = readings.size() >= 2 ? readings[readings.size() - 2] : start;
  if (beforeLast - start > kLongestNs) {
    *error = "its game runs longer than a game lasts";
    return false;
  }
  return true;
}

}  // namespace replay
