#include "field/armed_blocks.h"

#include "armament/armament_table.h"
#include "field/launch_values.h"
#include "field/pool.h"
#include "platform/kit.h"

namespace {

constexpr std::size_t kRecordCount = 12;
constexpr float kScale = 15.0f;
constexpr std::int32_t kSpawnPeriod = 100;
constexpr std::int32_t kNewHitPoints = 100;
constexpr float kSpin = 0.02f;
constexpr std::int32_t kSpinCentre = 128;

// Of 21 equally likely draws, 10 hand over a main armament (indexes 1 to 3), 10 a sub armament
// (indexes 1 to 3) and 1 clears the field.
std::int32_t DrawKind() {
  const std::int32_t r = KitRandom(20);
  if (r <= 9) return KindOf(KindBand::kMain, KitRandom(2) + 1);
  if (r <= 19) return KindOf(KindBand::kSub, KitRandom(2) + 1);
  return kClearAllKind;
}

// Each kind shows the colour of the armament it hands over, as its shots do; a clear-all is
// white.
ColourF ColourOfKind(std::int32_t kind) {
  ColourF colour = KitColourF(1.0f, 1.0f, 1.0f, 1.0f);
  if (const ArmamentFacts* armament = FactsOfKind(kind)) {
    colour = KitColourF(armament->r, armament->g, armament->b, 1.0f);
  }
  return colour;
}

// Draws the kind, the lane and the spin, in that order.
void LaunchArmedBlock(BodyRecord& block) {
  block.hitPoints = kNewHitPoints;
  block.kind = DrawKind();
  const Vector at{DrawLaneX(), kLaunchY, kLaunchZ};
  block.angularVelocity.x = DrawSpread(kSpinCentre, kSpin);
  block.angularVelocity.y = DrawSpread(kSpinCentre, kSpin);
  block.angularVelocity.z = DrawSpread(kSpinCentre, kSpin);
  // A record may be reused for another kind, so the colour is set at every launch.
  PaintModel(block.model, ColourOfKind(block.kind));
  Launch(block, at);
}

}  // namespace

s_武装ブロック::s_武装ブロック(ModelHandle source) {
  BuildPool(records, source, kRecordCount, [](ModelHandle model) { ScaleModel(model, kScale); });
}

void s_武装ブロック::Reset() {
  RetireAll(records, [](BodyRecord& record) { record.hitPoints = kNewHitPoints; });
  // The first armed block of a game comes on its 100th update.
  spawnCountdown = kSpawnPeriod;
}

void s_武装ブロック::Update() {
  for (BodyRecord& record : records) {
    record.position.z = record.position.z - kAdvancePerUpdate;
    record.rotation.x = record.rotation.x + record.angularVelocity.x;
    record.rotation.y = record.rotation.y + record.angularVelocity.y;
    record.rotation.z = record.rotation.z + record.angularVelocity.z;
    // A taken block has no hit points left: it goes in the update after the contact.
    if (record.position.z <= kExpiryZ || record.hitPoints <= 0) Retire(record);
  }

  if (!CountdownDue(spawnCountdown, kSpawnPeriod)) return;
  BodyRecord* block = FindFree(records);
  if (block != nullptr) LaunchArmedBlock(*block);
}

void s_武装ブロック::Draw() {
  DrawPool<Rotation::kRotated>(records);
}
