// TEMPORARY, deleted when the field pools' own Reset/Update/Draw are merged: just enough for the
// play code to link and for its tests to run on this branch.
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/kit.h"

namespace {
void HideAll(std::vector<BodyRecord>& records) {
  for (BodyRecord& record : records) {
    record.active = false;
    record.hitPoints = 100;
    KitSetModelVisible(record.model, 0);
  }
}
void DrawActive(std::vector<BodyRecord>& records) {
  for (BodyRecord& record : records) {
    if (!record.active) continue;
    KitSetModelPosition(record.model, record.position);
    KitDrawModel(record.model);
  }
}
}  // namespace

void s_ブロック::Reset() {
  HideAll(records);
}
void s_ブロック::Update() {}
void s_ブロック::Draw() {
  DrawActive(records);
}
void s_砕けたブロック::Reset() {
  HideAll(records);
}
void s_砕けたブロック::Update() {}
void s_砕けたブロック::Draw() {
  DrawActive(records);
}
void s_武装ブロック::Reset() {
  HideAll(records);
  spawnCountdown = 100;
}
void s_武装ブロック::Update() {}
void s_武装ブロック::Draw() {
  DrawActive(records);
}
