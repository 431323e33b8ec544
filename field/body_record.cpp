/*
 * Makes a pool's records once, each with its own hidden model, then reuses them through the active
 * flag.
 */
#include "field/body_record.h"

#include "platform/kit.h"

void BuildPoolRecords(std::vector<BodyRecord>& records, ModelHandle source, std::size_t count,
                      float scale) {
  records.reserve(count);
  while (records.size() < count) {
    const ModelHandle model = KitDuplicateModel(source);
    KitSetModelVisible(model, 0);
    KitSetModelScale(model, Vector{scale, scale, scale});
    records.emplace_back();
    records.back().model = model;
  }
}

void RetireRecord(BodyRecord& record) {
  record.active = false;
  KitSetModelVisible(record.model, 0);
}

bool SpawnDue(std::int32_t& countdown, std::int32_t period) {
  // A countdown of 0 is due at once; reloaded with 10, it is next due on the tenth call.
  countdown = countdown - 1;
  if (countdown > 0) return false;
  countdown = period;
  return true;
}

BodyRecord* FindFreeRecord(std::vector<BodyRecord>& records) {
  for (BodyRecord& record : records) {
    // The record is still inactive here, so a second search before it is activated returns the
    // same one.
    if (!record.active) return &record;
  }
  return nullptr;
}
