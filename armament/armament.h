// The armament family: each armament owns a fixed pool of shots, fires volleys from the ship at
// its own interval, moves its shots, damages the blocks they reach and draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit_types.h"

struct ShotRecord {
  bool active = false;
  ModelHandle model = kNoModel;
  Vector position;
  Vector velocity;  // an armament writes only the components it uses; the rest stay 0
};

// Hands `field` every member a replay snapshot holds, in its order: all but the model. A new
// member does not compile until it is placed here.
template <class Record, class Field>
void VisitShotRecord(Record& record, Field&& field) {
  auto& [active, model, position, velocity] = record;
  (void)model;
  field(active);
  field(position);
  field(velocity);
}

class s_武装 {
 public:
  virtual ~s_武装() = default;
  virtual void Reset() = 0;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  // The shot pool, for saving and comparing the game's state; nullptr for an armament without
  // one.
  virtual std::vector<ShotRecord>* ShotPool() { return nullptr; }

  std::int32_t fireCountdown = 0;  // updates until the next volley
};

// Main armaments fire forward; sub armaments fire alongside. Neither adds anything: they say
// which list an armament belongs to.
class s_主武装 : public s_武装 {};
class s_副武装 : public s_武装 {};
