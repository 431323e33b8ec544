// What the seven firing armaments share: the shot pool (built, reset, drawn and searched as
// every pool is, field/pool.h), the fire countdown, and the scans of the block pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "armament/armament.h"
#include "armament/armament_table.h"
#include "field/blocks.h"
#include "field/pool.h"
#include "platform/kit_types.h"

// How an armament's shots look: pool size, the armament (whose colour material 0 takes) and,
// for some, a scale.
struct ShotLook {
  std::size_t count;
  const ArmamentFacts& armament;
  std::optional<float> scale;
};

// Fills an empty pool with `look.count` hidden, coloured instances of `source`.
void BuildShots(std::vector<ShotRecord>& shots, ModelHandle source, const ShotLook& look);

// lo <= value <= hi, both bounds inclusive.
inline bool Between(float value, float lo, float hi) {
  return lo <= value && value <= hi;
}

// Forward shots and bombs retire once they reach this far down the field.
inline constexpr float kForwardLimitZ = 75.0f;

// The window of every forward and side shot: within 1 of the block on x and on z, any height.
inline bool HoldsFlat(Vector block, Vector shot) {
  return Between(shot.x, block.x - 1.0f, block.x + 1.0f) &&
         Between(shot.z, block.z - 1.0f, block.z + 1.0f);
}

// Scans the block pool in order with one shot; every block that can be hit and whose window
// (`holds(blockPosition, shotPosition)`) takes the shot retires the shot and suffers `effect`.
// The scan goes on after a hit with the same position, so one shot can hit several blocks.
template <class Window, class Effect>
void ScanBlocks(ShotRecord& shot, Window holds, Effect effect) {
  for (BodyRecord& block : g_blocks->records) {
    if (!InPlay(block) || !holds(block.position, shot.position)) continue;
    Retire(shot);
    effect(block);
  }
}

// A shot's direct hits on a flat window: each block hit loses `damage`.
void HitFlat(ShotRecord& shot, std::int32_t damage);

// Takes `damage` from every block that can still be hit and lies within `reach` of `centre` on
// x and on z (height is not looked at).
void Splash(Vector centre, float reach, std::int32_t damage);

// An armament with a shot pool, in the main or the sub family.
template <class Family>
class FiringArmament : public Family {
 public:
  // Every shot out of flight; positions and velocities stay.
  void Reset() override {
    RetireAll(shots, [](ShotRecord&) {});
  }
  void Draw() override { DrawPool<Rotation::kNone>(shots); }
  std::vector<ShotRecord>* ShotPool() override { return &shots; }

  std::vector<ShotRecord> shots;

 protected:
  FiringArmament(ModelHandle source, const ShotLook& look) { BuildShots(shots, source, look); }

  // Runs `step` (move, scan the blocks, retire) on every shot in flight, in pool order.
  template <class Step>
  void ForEachShotInFlight(Step step) {
    for (ShotRecord& shot : shots) {
      if (shot.active) step(shot);
    }
  }

  // Counts the countdown down; at zero reloads it with `interval` and says a volley is due. The
  // reload happens whether or not the volley finds free records.
  bool VolleyDue(std::int32_t interval) { return CountdownDue(this->fireCountdown, interval); }

  // One shot of a volley: the first free record, searching from the first, is put in flight at
  // `position`, after `setVelocity(velocity)` has set the components the armament uses. A shot
  // that finds the pool full is dropped, and `setVelocity` is not called for it.
  template <class SetVelocity>
  void Fire(Vector position, SetVelocity setVelocity) {
    ShotRecord* shot = FindFree(shots);
    if (shot == nullptr) return;
    setVelocity(shot->velocity);
    Launch(*shot, position);
  }
  void Fire(Vector position) {
    Fire(position, [](Vector&) {});
  }
};
