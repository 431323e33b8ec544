#include "field/blocks.h"

#include "field/debris.h"
#include "field/launch_values.h"
#include "field/pool.h"
#include "platform/kit.h"
#include "play/game_state.h"

namespace {

constexpr std::size_t kRecordCount = 128;
constexpr float kScale = 20.0f;
constexpr std::int32_t kSpawnPeriod = 10;
constexpr std::int32_t kNewHitPoints = 100;

// A destroyed block bursts into a 5 × 5 × 5 grid of pieces, 0.4 apart, starting 1 below the
// block's position on every axis.
constexpr int kBurstGrid = 5;
constexpr float kBurstStep = 0.4f;
constexpr float kBurstOffset = 1.0f;
constexpr float kPieceSpeed = 0.2f;
constexpr float kPieceSpin = 0.02f;
// Pieces are flung upward more often than not: their vertical speed is centred on 64, not 128.
constexpr std::int32_t kPieceRiseCentre = 64;
constexpr std::int32_t kSpreadCentre = 128;

float GridCoordinate(int index, float blockCoordinate) {
  return static_cast<float>(index) * kBurstStep + (blockCoordinate - kBurstOffset);
}

// Finds free debris records for the bursts of one update. Each piece takes the first free
// record counting from the first one. Nothing frees a debris record while the blocks update, so
// every record before the one last taken is still in use and the scan may start right after it:
// the same record, without rereading the ones taken before (a clear-all frame bursts every
// block in flight, up to 7,000 pieces, in one update).
class DebrisScan {
 public:
  BodyRecord* NextFree() {
    std::vector<BodyRecord>& pieces = g_debris->records;
    while (next_ < pieces.size() && pieces[next_].active) ++next_;
    if (next_ == pieces.size()) return nullptr;
    return &pieces[next_++];
  }

 private:
  std::size_t next_ = 0;
};

// Launches one piece at `at` from the first free debris record; a full pool skips the piece.
void LaunchPiece(DebrisScan& scan, const Vector& at) {
  BodyRecord* piece = scan.NextFree();
  if (piece == nullptr) return;
  // Six draws in this order: velocity x, y, z, then spin x, y, z.
  piece->velocity.x = DrawSpread(kSpreadCentre, kPieceSpeed);
  piece->velocity.y = DrawSpread(kPieceRiseCentre, kPieceSpeed);
  piece->velocity.z = DrawSpread(kSpreadCentre, kPieceSpeed);
  piece->angularVelocity.x = DrawSpread(kSpreadCentre, kPieceSpin);
  piece->angularVelocity.y = DrawSpread(kSpreadCentre, kPieceSpin);
  piece->angularVelocity.z = DrawSpread(kSpreadCentre, kPieceSpin);
  Launch(*piece, at);
}

// Pieces are launched i outermost, then j, then k.
void Burst(DebrisScan& scan, const Vector& block) {
  for (int i = 0; i < kBurstGrid; ++i) {
    for (int j = 0; j < kBurstGrid; ++j) {
      for (int k = 0; k < kBurstGrid; ++k) {
        LaunchPiece(scan, Vector{GridCoordinate(i, block.x), GridCoordinate(j, block.y),
                                 GridCoordinate(k, block.z)});
      }
    }
  }
}

void Destroy(DebrisScan& scan, BodyRecord& block) {
  // 50 instead of 100 in the frame after a clear-all was taken.
  const std::int32_t points = 100 - 50 * g_clearAllTaken;
  g_score += points;
  Retire(block);
  Burst(scan, block.position);
}

}  // namespace

s_ブロック::s_ブロック(ModelHandle source) {
  BuildPool(records, source, kRecordCount, [](ModelHandle model) { ScaleModel(model, kScale); });
}

void s_ブロック::Reset() {
  // spawnCountdown carries over, so the next game's first block comes within ten updates.
  RetireAll(records, [](BodyRecord& record) { record.hitPoints = kNewHitPoints; });
}

void s_ブロック::Update() {
  // Every record moves, free or not; a free record's position is overwritten at its launch.
  DebrisScan scan;
  for (BodyRecord& record : records) {
    record.position.z = record.position.z - kAdvancePerUpdate;
    if (record.active && record.hitPoints <= 0) Destroy(scan, record);
    if (record.position.z <= kExpiryZ) Retire(record);
  }

  if (!CountdownDue(spawnCountdown, kSpawnPeriod)) return;
  BodyRecord* block = FindFree(records);
  if (block == nullptr) return;
  block->hitPoints = kNewHitPoints;
  Launch(*block, Vector{DrawLaneX(), kLaunchY, kLaunchZ});
}

void s_ブロック::Draw() {
  DrawPool<Rotation::kNone>(records);  // blocks are never rotated
}
