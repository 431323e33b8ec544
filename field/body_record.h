// The pooled record of a block, a debris piece or an armed block.
#pragma once

#include <cstdint>
#include <vector>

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

// Fills an empty pool with `count` records, each holding its own hidden instance of `source`
// scaled `scale` on every axis. Kit results are not tested: a failed duplicate leaves -1, and
// such a record is simply never seen.
void BuildPoolRecords(std::vector<BodyRecord>& records, ModelHandle source, std::size_t count,
                      float scale);

// Takes a record out of play: inactive and its instance hidden.
void RetireRecord(BodyRecord& record);

// Counts a pool's spawn countdown down by one; at 0 or below it reloads it with `period` and
// says a spawn is due.
bool SpawnDue(std::int32_t& countdown, std::int32_t period);

// The first record whose `active` is false, searching from the first; nullptr when all are in
// use.
BodyRecord* FindFreeRecord(std::vector<BodyRecord>& records);
