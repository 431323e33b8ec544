#include "armament/firing_armament.h"

#include "platform/kit.h"

void BuildShots(std::vector<ShotRecord>& shots, ModelHandle source, const ShotLook& look) {
  shots.reserve(look.count);
  do {
    const ModelHandle model = KitDuplicateModel(source);
    KitSetModelVisible(model, 0);
    const ColourF colour = KitColourF(look.armament.r, look.armament.g, look.armament.b, 1.0f);
    KitSetMaterialDiffuse(model, 0, colour);
    KitSetMaterialAmbient(model, 0, colour);
    KitSetMaterialSpecular(model, 0, colour);
    KitSetMaterialEmissive(model, 0, colour);
    if (look.scale) KitSetModelScale(model, Vector{*look.scale, *look.scale, *look.scale});
    shots.emplace_back();
    shots.back().model = model;
  } while (shots.size() < look.count);
}

void HideShots(std::vector<ShotRecord>& shots) {
  for (ShotRecord& shot : shots) {
    shot.active = false;
    KitSetModelVisible(shot.model, 0);
  }
}

void DrawShots(const std::vector<ShotRecord>& shots) {
  for (const ShotRecord& shot : shots) {
    if (!shot.active) continue;
    KitSetModelPosition(shot.model, shot.position);
    KitDrawModel(shot.model);
  }
}

ShotRecord* FindFreeShot(std::vector<ShotRecord>& shots) {
  for (ShotRecord& shot : shots) {
    if (!shot.active) return &shot;
  }
  return nullptr;
}

void Launch(ShotRecord& shot, Vector position) {
  shot.active = true;
  shot.position = position;
  KitSetModelVisible(shot.model, 1);
}

void Retire(ShotRecord& shot) {
  shot.active = false;
  KitSetModelVisible(shot.model, 0);
}

void HitFlat(ShotRecord& shot, std::int32_t damage) {
  ScanBlocks(shot, HoldsFlat, [damage](BodyRecord& block) { block.hitPoints -= damage; });
}

void Splash(Vector centre, float reach, std::int32_t damage) {
  for (BodyRecord& block : g_blocks->records) {
    if (!CanBeHit(block)) continue;
    if (Between(block.position.x, centre.x - reach, centre.x + reach) &&
        Between(block.position.z, centre.z - reach, centre.z + reach)) {
      block.hitPoints -= damage;
    }
  }
}
