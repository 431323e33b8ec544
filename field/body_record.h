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

// A record still in play: active with hit points left. Shots hit only these, and the ship
// touches only these.
inline bool InPlay(const BodyRecord& record) {
  return record.active && record.hitPoints > 0;
}
