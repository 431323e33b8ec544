#include "app/replay/world_state.h"

#include <cstring>

#include "armament/armament_lists.h"
#include "armament/armament_table.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "play/player.h"
#include "app/replay/bytes.h"

namespace replay {

namespace {


void WriteVector(ByteWriter& out, const Vector& v) {
  out.F32(v.x);
  out.F32(v.y);
  out.F32(v.z);
}

Vector ReadVector(ByteReader& in) {
  Vector v;
  v.x = in.F32();
  v.y = in.F32();
  v.z = in.F32();
  return v;
}

// Bounds that keep a damaged or hostile snapshot from driving the rules' integer arithmetic past
// its range: hit points lose damage, countdowns count down, the score grows and shrinks, the
// clock readings are subtracted. The game itself stays far inside them.
constexpr std::int32_t kHitPointLimit = 1'000'000'000;
constexpr std::int32_t kCountdownLimit = 1'000'000'000;
constexpr std::int64_t kScoreLimit = std::int64_t{1} << 60;

bool Within(std::int64_t value, std::int64_t low, std::int64_t high) {
  return low <= value && value <= high;
}

bool CountdownFits(std::int32_t countdown) {
  return Within(countdown, -kCountdownLimit, kCountdownLimit);
}

// An armed block hands over what its kind says; a kind that names no armament handed over would
// index past the armament lists.
bool KindFits(std::int32_t kind) {
  return kind == -1 || kind == kClearAllKind || FactsOfKind(kind) != nullptr;
}

void WriteRecord(ByteWriter& out, const BodyRecord& r) {
  out.U8(r.active ? 1 : 0);
  out.I32(r.hitPoints);
  out.I32(r.kind);
  WriteVector(out, r.position);
  WriteVector(out, r.velocity);
  WriteVector(out, r.rotation);
  WriteVector(out, r.angularVelocity);
}

void ReadRecord(ByteReader& in, BodyRecord& r) {
  r.active = in.U8() != 0;
  r.hitPoints = in.I32();
  r.kind = in.I32();
  r.position = ReadVector(in);
  r.velocity = ReadVector(in);
  r.rotation = ReadVector(in);
  r.angularVelocity = ReadVector(in);
}

void WriteRecord(ByteWriter& out, const ShotRecord& r) {
  out.U8(r.active ? 1 : 0);
  WriteVector(out, r.position);
  WriteVector(out, r.velocity);
}

void ReadRecord(ByteReader& in, ShotRecord& r) {
  r.active = in.U8() != 0;
  r.position = ReadVector(in);
  r.velocity = ReadVector(in);
}

// A spawn or fire countdown read back; false with the reason when no game reaches it.
bool ReadCountdown(std::int32_t countdown, const char* name, std::string* error) {
  if (CountdownFits(countdown)) return true;
  *error = std::string("the ") + name + " countdown holds a value no game reaches";
  return false;
}

bool RecordFits(const BodyRecord& r) {
  return Within(r.hitPoints, -kHitPointLimit, kHitPointLimit) && KindFits(r.kind);
}
bool RecordFits(const ShotRecord&) {
  return true;
}

// A pool: its record count, then either every record (for digests) or runs of identical records
// (for snapshots), each run as its length and one record.
template <class Record>
void WritePool(ByteWriter& out, const std::vector<Record>& records, bool runs) {
  out.U32(static_cast<std::uint32_t>(records.size()));
  if (!runs) {
    for (const Record& record : records) WriteRecord(out, record);
    return;
  }
  ByteWriter current;
  ByteWriter next;
  std::size_t i = 0;
  while (i < records.size()) {
    current.Clear();
    WriteRecord(current, records[i]);
    std::size_t length = 1;
    for (; i + length < records.size(); ++length) {
      next.Clear();
      WriteRecord(next, records[i + length]);
      if (next.Data() != current.Data()) break;
    }
    out.Varint(length);
    out.Bytes(current.Data());
    i += length;
  }
}

template <class Record>
bool ReadPool(ByteReader& in, std::vector<Record>& records, const char* name, bool apply,
              std::string* error) {
  const std::uint32_t count = in.U32();
  if (in.Failed() || count != records.size()) {
    *error = std::string("the ") + name + " pool has another size";
    return false;
  }
  std::size_t i = 0;
  while (i < records.size()) {
    const std::uint64_t length = in.Varint();
    if (in.Failed() || length == 0 || length > records.size() - i) {
      *error = std::string("the ") + name + " records are damaged";
      return false;
    }
    Record record = records[i];
    ReadRecord(in, record);
    if (!RecordFits(record)) {
      *error = std::string("the ") + name + " records hold values no game reaches";
      return false;
    }
    if (!apply) {
      i += length;
      continue;
    }
    for (std::uint64_t k = 0; k < length; ++k, ++i) {
      const ModelHandle model = records[i].model;
      records[i] = record;
      records[i].model = model;
      KitSetModelVisible(model, record.active ? 1 : 0);
    }
  }
  if (in.Failed()) {
    *error = std::string("the ") + name + " records are cut short";
    return false;
  }
  return true;
}

void WriteArmaments(ByteWriter& out, const ArmamentList& list, bool runs) {
  out.U32(static_cast<std::uint32_t>(list.size()));
  for (const auto& armament : list) {
    out.I32(armament->fireCountdown);
    static const std::vector<ShotRecord> kNoShots;
    const std::vector<ShotRecord>* shots = armament->ShotPool();
    WritePool(out, shots != nullptr ? *shots : kNoShots, runs);
  }
}

bool ReadArmaments(ByteReader& in, const ArmamentList& list, const char* name, bool apply,
                   std::string* error) {
  if (in.U32() != list.size()) {
    *error = std::string("the ") + name + " list has another size";
    return false;
  }
  for (const auto& armament : list) {
    const std::int32_t countdown = in.I32();
    if (!ReadCountdown(countdown, name, error)) return false;
    if (apply) armament->fireCountdown = countdown;
    std::vector<ShotRecord> none;
    std::vector<ShotRecord>* shots = armament->ShotPool();
    if (!ReadPool(in, shots != nullptr ? *shots : none, name, apply, error)) return false;
  }
  return true;
}

void WriteGame(ByteWriter& out) {
  out.U8(g_playing ? 1 : 0);
  out.I64(g_gameStartNs);
  out.I64(g_score);
  WriteVector(out, g_playerBase);
  out.F32(g_playerOffsetX);
  out.F32(g_playerOffsetZ);
  out.I32(g_mainArmament);
  out.I32(g_mainArmamentStock);
  out.I32(g_subArmament);
  out.I32(g_subArmamentStock);
  out.I32(g_clearAllTaken);
  out.I32(g_lives);
  out.U8(g_zWasHeld ? 1 : 0);
  out.U8(g_xWasHeld ? 1 : 0);
}

bool IndexFits(std::int32_t index, const ArmamentList& list) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

bool ReadGame(ByteReader& in, bool apply, std::string* error) {
  const bool playing = in.U8() != 0;
  const std::int64_t startNs = in.I64();
  const std::int64_t score = in.I64();
  const Vector base = ReadVector(in);
  const float offsetX = in.F32();
  const float offsetZ = in.F32();
  const std::int32_t main = in.I32();
  const std::int32_t mainStock = in.I32();
  const std::int32_t sub = in.I32();
  const std::int32_t subStock = in.I32();
  const std::int32_t clearAll = in.I32();
  const std::int32_t lives = in.I32();
  const bool zHeld = in.U8() != 0;
  const bool xHeld = in.U8() != 0;
  // The armament indexes pick list members: one outside its list would end the game with an
  // exception at the first frame.
  if (in.Failed() || !IndexFits(main, g_mainArmaments) || !IndexFits(mainStock, g_mainArmaments) ||
      !IndexFits(sub, g_subArmaments) || !IndexFits(subStock, g_subArmaments) ||
      !Within(startNs, 0, kLatestReplayReading) || !Within(score, -kScoreLimit, kScoreLimit) ||
      !Within(clearAll, 0, 1)) {
    *error = "the game state is damaged";
    return false;
  }
  if (!apply) return true;
  g_playing = playing;
  g_gameStartNs = startNs;
  g_score = score;
  g_playerBase = base;
  g_playerOffsetX = offsetX;
  g_playerOffsetZ = offsetZ;
  g_mainArmament = main;
  g_mainArmamentStock = mainStock;
  g_subArmament = sub;
  g_subArmamentStock = subStock;
  g_clearAllTaken = clearAll;
  g_lives = lives;
  g_zWasHeld = zHeld;
  g_xWasHeld = xHeld;
  return true;
}

void WriteRandom(ByteWriter& out) {
  for (const std::uint64_t word : platform::Kit().device->SaveRandom().words) out.U64(word);
}

void WritePart(ByteWriter& out, Part part, bool runs) {
  switch (part) {
    case Part::kGame:
      WriteGame(out);
      break;
    case Part::kBlocks:
      out.I32(g_blocks->spawnCountdown);
      WritePool(out, g_blocks->records, runs);
      break;
    case Part::kDebris:
      WritePool(out, g_debris->records, runs);
      break;
    case Part::kArmedBlocks:
      out.I32(g_armedBlocks->spawnCountdown);
      WritePool(out, g_armedBlocks->records, runs);
      break;
    case Part::kMainArmaments:
      WriteArmaments(out, g_mainArmaments, runs);
      break;
    case Part::kSubArmaments:
      WriteArmaments(out, g_subArmaments, runs);
      break;
    case Part::kRandom:
      WriteRandom(out);
      break;
  }
}

// A spawn countdown, put in place only when it fits.
bool ReadSpawnCountdown(ByteReader& in, std::int32_t& countdown, const char* name, bool apply,
                        std::string* error) {
  const std::int32_t value = in.I32();
  if (!ReadCountdown(value, name, error)) return false;
  if (apply) countdown = value;
  return true;
}

// One part of a saved state: only checked when `apply` is false, checked and put in place when
// it is true.
bool ReadPart(ByteReader& in, Part part, bool apply, std::string* error) {
  switch (part) {
    case Part::kGame:
      return ReadGame(in, apply, error);
    case Part::kBlocks:
      return ReadSpawnCountdown(in, g_blocks->spawnCountdown, "block spawn", apply, error) &&
             ReadPool(in, g_blocks->records, "block", apply, error);
    case Part::kDebris:
      return ReadPool(in, g_debris->records, "debris", apply, error);
    case Part::kArmedBlocks:
      return ReadSpawnCountdown(in, g_armedBlocks->spawnCountdown, "armed block spawn", apply,
                                error) &&
             ReadPool(in, g_armedBlocks->records, "armed block", apply, error);
    case Part::kMainArmaments:
      return ReadArmaments(in, g_mainArmaments, "main armament", apply, error);
    case Part::kSubArmaments:
      return ReadArmaments(in, g_subArmaments, "sub armament", apply, error);
    case Part::kRandom: {
      platform::RandomState state;
      for (std::uint64_t& word : state.words) word = in.U64();
      const bool fits = !in.Failed() && platform::UniformRandom::Accepts(state);
      if (!fits || (apply && !platform::Kit().device->RestoreRandom(state))) {
        *error = "the random generator's state is damaged";
        return false;
      }
      return true;
    }
  }
  return false;
}

// Reads every part; false with the reason at the first that does not fit.
bool ReadWorld(std::span<const std::uint8_t> bytes, bool apply, std::string* error) {
  ByteReader in(bytes);
  for (int i = 0; i < kPartCount; ++i) {
    if (!ReadPart(in, static_cast<Part>(i), apply, error)) return false;
  }
  if (in.Left() != 0) {
    *error = "the saved state has bytes left over";
    return false;
  }
  return true;
}

}  // namespace

const char* PartName(Part part) {
  switch (part) {
    case Part::kGame:
      return "score and ship";
    case Part::kBlocks:
      return "blocks";
    case Part::kDebris:
      return "debris";
    case Part::kArmedBlocks:
      return "armed blocks";
    case Part::kMainArmaments:
      return "main armaments";
    case Part::kSubArmaments:
      return "sub armaments";
    case Part::kRandom:
      return "random generator";
  }
  return "?";
}

PartDigests DigestWorld() {
  PartDigests digests{};
  ByteWriter out;
  for (int i = 0; i < kPartCount; ++i) {
    out.Clear();
    WritePart(out, static_cast<Part>(i), false);
    digests[static_cast<std::size_t>(i)] = Fnv1a64(out.Data());
  }
  return digests;
}

std::uint64_t CombinedDigest(const PartDigests& parts) {
  ByteWriter out;
  for (const std::uint64_t digest : parts) out.U64(digest);
  return Fnv1a64(out.Data());
}

std::vector<std::uint8_t> SaveWorld() {
  ByteWriter out;
  for (int i = 0; i < kPartCount; ++i) WritePart(out, static_cast<Part>(i), true);
  return out.Take();
}

bool RestoreWorld(std::span<const std::uint8_t> bytes, std::string* error) {
  // The whole state is checked before any of it is put in place: a state refused part-way must
  // not leave the world half restored (a game would go on with the score of one and the
  // countdowns of another).
  if (!ReadWorld(bytes, false, error)) return false;
  return ReadWorld(bytes, true, error);
}

}  // namespace replay
