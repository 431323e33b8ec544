// What every pool does the same way: the field's blocks, debris and armed blocks and each
// armament's shots. A pool is a vector of records made once at start-up, each holding its own
// instance of one model; a record whose `active` is false is free. A record type needs `active`,
// `model` and `position`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit.h"

// Fills an empty pool with `count` records, each with its own hidden duplicate of `source` that
// `dress(model)` then finishes (scale, colours). Kit results are not tested: a failed duplicate
// leaves -1, and such a record is simply never seen.
template <class Record, class Dress>
void BuildPool(std::vector<Record>& records, ModelHandle source, std::size_t count, Dress dress) {
  records.reserve(count);
  while (records.size() < count) {
    const ModelHandle model = KitDuplicateModel(source);
    KitSetModelVisible(model, 0);
    dress(model);
    records.emplace_back();
    records.back().model = model;
  }
}

// The same scale on every axis.
inline void ScaleModel(ModelHandle model, float scale) {
  KitSetModelScale(model, Vector{scale, scale, scale});
}

// Material 0 of `model` in one colour, as diffuse, ambient, specular and emissive light.
inline void PaintModel(ModelHandle model, const ColourF& colour) {
  KitSetMaterialDiffuse(model, 0, colour);
  KitSetMaterialAmbient(model, 0, colour);
  KitSetMaterialSpecular(model, 0, colour);
  KitSetMaterialEmissive(model, 0, colour);
}

// The first free record, searching from the first; nullptr when every record is in use.
template <class Record>
Record* FindFree(std::vector<Record>& records) {
  for (Record& record : records) {
    if (!record.active) return &record;
  }
  return nullptr;
}

// Puts a record in play at `position` and shows it.
template <class Record>
void Launch(Record& record, Vector position) {
  record.active = true;
  record.position = position;
  KitSetModelVisible(record.model, 1);
}

// Takes a record out of play: inactive and hidden (again, if it already was).
template <class Record>
void Retire(Record& record) {
  record.active = false;
  KitSetModelVisible(record.model, 0);
}

// Takes every record out of play, in pool order, after `clear(record)` has put back what the
// pool's records start a game with.
template <class Record, class Clear>
void RetireAll(std::vector<Record>& records, Clear clear) {
  for (Record& record : records) {
    clear(record);
    Retire(record);
  }
}

// Draws every record in play at its position, and with kRotated at its rotation too, in pool
// order; free records make no kit call. Where no frame is shown (verifying a replay) nothing
// would come of it, and the 16,000 debris records are not even walked.
enum class Rotation { kNone, kRotated };
template <Rotation kRotation, class Record>
void DrawPool(const std::vector<Record>& records) {
  if (KitShowsFrames() == 0) return;
  for (const Record& record : records) {
    if (!record.active) continue;
    KitSetModelPosition(record.model, record.position);
    if constexpr (kRotation == Rotation::kRotated) {
      KitSetModelRotation(record.model, record.rotation);
    }
    KitDrawModel(record.model);
  }
}

// One step of a spawn or fire countdown: counts it down by one and, at 0 or below, reloads it
// with `period` and says the spawn or volley is due.
inline bool CountdownDue(std::int32_t& countdown, std::int32_t period) {
  countdown = countdown - 1;
  if (countdown > 0) return false;
  countdown = period;
  return true;
}
