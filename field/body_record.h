// The pooled record of a block, a debris piece or an armed block.
#pragma once

#include <cstdint>

#include "platform/kit_types.h"

struct BodyRecord {
  bool active = false;
  std::int32_t hitPoints = 100;
  ModelHandle model = kNoModel;
  std::int32_t kind = -1;  // what an armed block hands over
  Vector position;
  Vector velocity;         // units per update (debris)
  Vector rotation;         // radians about x, y, z (debris, armed blocks)
  Vector angularVelocity;  // radians per update (debris, armed blocks)
};

// Hands `field` every member a replay snapshot holds, in its order: all but the model, which
// stays with the record it was made for. The structured binding names every member, so a new
// one does not compile until it is placed here.
template <class Record, class Field>
void VisitBodyRecord(Record& record, Field&& field) {
  auto& [active, hitPoints, model, kind, position, velocity, rotation, angularVelocity] = record;
  (void)model;
  field(active);
  field(hitPoints);
  field(kind);
  field(position);
  field(velocity);
  field(rotation);
  field(angularVelocity);
}

// A record still in play: active with hit points left. Shots hit only these, and the ship
// touches only these.
inline bool InPlay(const BodyRecord& record) {
  return record.active && record.hitPoints > 0;
}
