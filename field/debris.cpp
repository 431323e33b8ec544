#include "field/debris.h"

#include "field/pool.h"
#include "platform/kit.h"

namespace {

constexpr std::size_t kRecordCount = 16000;  // 128 blocks × 125 pieces
constexpr float kScale = 4.0f;
constexpr float kGravity = 0.005f;
constexpr float kExpiryY = -10.0f;  // no floor: pieces fall through the field to here

}  // namespace

s_砕けたブロック::s_砕けたブロック(ModelHandle source) {
  BuildPool(records, source, kRecordCount, [](ModelHandle model) { ScaleModel(model, kScale); });
}

void s_砕けたブロック::Reset() {
  RetireAll(records, [](BodyRecord& record) { record.velocity.y = 0.0f; });
}

void s_砕けたブロック::Update() {
  // Free pieces keep falling and spinning unseen; once below the field they are hidden again
  // every update, which the kit takes as a no-op.
  for (BodyRecord& record : records) {
    record.velocity.y = record.velocity.y - kGravity;
    record.position.x = record.position.x + record.velocity.x;
    record.position.y = record.position.y + record.velocity.y;
    record.position.z = record.position.z + record.velocity.z;
    record.rotation.x = record.rotation.x + record.angularVelocity.x;
    record.rotation.y = record.rotation.y + record.angularVelocity.y;
    record.rotation.z = record.rotation.z + record.angularVelocity.z;
    if (record.position.y <= kExpiryY) Retire(record);
  }
}

void s_砕けたブロック::Draw() {
  DrawPool<Rotation::kRotated>(records);
}
