/*
 * Fills shot pools with painted, optionally scaled models and takes hit points from the blocks in
 * g_blocks, without removing any block itself.
 */
#include "armament/firing_armament.h"

#include "platform/kit.h"

void BuildShots(std::vector<ShotRecord>& shots, ModelHandle source, const ShotLook& look) {
  BuildPool(shots, source, look.count, [&look](ModelHandle model) {
    PaintModel(model, KitColourF(look.armament.r, look.armament.g, look.armament.b, 1.0f));
    if (look.scale) ScaleModel(model, *look.scale);
  });
}

void HitFlat(ShotRecord& shot, std::int32_t damage) {
  ScanBlocks(shot, HoldsFlat, [damage](BodyRecord& block) { block.hitPoints -= damage; });
}

void Splash(Vector centre, float reach, std::int32_t damage) {
  for (BodyRecord& block : g_blocks->records) {
    if (!InPlay(block)) continue;
    // A square, not a circle: with centre x 10 and reach 4, blocks from 6 to 14 qualify, ends
    // included.
    if (Between(block.position.x, centre.x - reach, centre.x + reach) &&
        Between(block.position.z, centre.z - reach, centre.z + reach)) {
      block.hitPoints -= damage;
    }
  }
}
