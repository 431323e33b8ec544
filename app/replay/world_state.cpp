#include "app/replay/world_state.h"

#include <type_traits>
#include <utility>

#include "app/replay/bytes.h"
#include "app/replay/reachable_state.h"
#include "armament/armament_lists.h"
#include "armament/armament_table.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/kit.h"
#include "play/game_state.h"

namespace replay {

namespace {

// What a snapshot's records must be for each pool to be one play can leave behind
// (app/replay/reachable_state.h).
using BodyCheck = bool (*)(const BodyRecord&);
using ShotCheck = bool (*)(const ShotRecord&);

bool Within(std::int64_t value, std::int64_t low, std::int64_t high) {
  return low <= value && value <= high;
}

// The members of a pool's record that a snapshot holds, whichever pool it is.
template <class Record, class Field>
void VisitRecord(Record& record, Field&& field) {
  if constexpr (std::is_same_v<std::remove_const_t<Record>, BodyRecord>) {
    VisitBodyRecord(record, field);
  } else {
    VisitShotRecord(record, field);
  }
}

// Each kind of field as bytes: flags as one byte, numbers little-endian, floats as their bit
// patterns, vectors as x, y, z. `Out` is a ByteWriter or an Fnv1aWriter.
template <class Out>
struct FieldWriter {
  Out& out;
  void operator()(bool value) const { out.U8(value ? 1 : 0); }
  void operator()(std::int32_t value) const { out.I32(value); }
  void operator()(std::int64_t value) const { out.I64(value); }
  void operator()(float value) const { out.F32(value); }
  void operator()(const Vector& v) const {
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
  }
};

struct FieldReader {
  ByteReader& in;
  void operator()(bool& value) const { value = in.U8() != 0; }
  void operator()(std::int32_t& value) const { value = in.I32(); }
  void operator()(std::int64_t& value) const { value = in.I64(); }
  void operator()(float& value) const { value = in.F32(); }
  void operator()(Vector& v) const {
    v.x = in.F32();
    v.y = in.F32();
    v.z = in.F32();
  }
};

// The whole state part by part, in the order of a snapshot, handed to an operation that writes
// (WorldWriter) or reads (WorldReader) it. Every part is a sequence of: the game-state globals,
// countdowns, counts and pools of records, and the generator.
template <class Op>
bool VisitArmaments(Op& op, const ArmamentList& list, const char* name) {
  if (!op.Count(list.size(), name)) return false;
  for (const auto& armament : list) {
    std::vector<ShotRecord> none;
    std::vector<ShotRecord>* shots = armament->ShotPool();
    if (!op.Countdown(armament->fireCountdown, name) ||
        !op.Pool(shots != nullptr ? *shots : none, name, ShotCheck{ShotReachable})) {
      return false;
    }
  }
  return true;
}

template <class Op>
bool VisitPart(Op& op, Part part) {
  switch (part) {
    case Part::kGame:
      return op.Game();
    case Part::kBlocks:
      return op.Countdown(g_blocks->spawnCountdown, "block spawn") &&
             op.Pool(g_blocks->records, "block", BodyCheck{BlockReachable});
    case Part::kDebris:
      return op.Pool(g_debris->records, "debris", BodyCheck{DebrisReachable});
    case Part::kArmedBlocks:
      return op.Countdown(g_armedBlocks->spawnCountdown, "armed block spawn") &&
             op.Pool(g_armedBlocks->records, "armed block", BodyCheck{ArmedBlockReachable});
    case Part::kMainArmaments:
      return VisitArmaments(op, g_mainArmaments, "main armament");
    case Part::kSubArmaments:
      return VisitArmaments(op, g_subArmaments, "sub armament");
    case Part::kRandom:
      return op.Random();
  }
  return false;
}

// Writes the state as it is. A pool is its record count, then either every record (a digest,
// into an Fnv1aWriter) or runs of identical records (a snapshot, into a ByteWriter), each run as
// its length and one record.
template <class Out>
class WorldWriter {
 public:
  explicit WorldWriter(Out& out) : out_(out) {}

  bool Game() {
    VisitGameState(std::as_const(g_game), FieldWriter<Out>{out_});
    return true;
  }
  bool Countdown(std::int32_t countdown, const char*) {
    out_.I32(countdown);
    return true;
  }
  bool Count(std::size_t count, const char*) {
    out_.U32(static_cast<std::uint32_t>(count));
    return true;
  }
  template <class Record, class Check>
  bool Pool(const std::vector<Record>& records, const char*, Check) {
    out_.U32(static_cast<std::uint32_t>(records.size()));
    if constexpr (!std::is_same_v<Out, ByteWriter>) {
      for (const Record& record : records) VisitRecord(record, FieldWriter<Out>{out_});
    } else {
      std::size_t i = 0;
      while (i < records.size()) {
        current_.Clear();
        VisitRecord(records[i], FieldWriter<ByteWriter>{current_});
        std::size_t length = 1;
        for (; i + length < records.size(); ++length) {
          next_.Clear();
          VisitRecord(records[i + length], FieldWriter<ByteWriter>{next_});
          if (next_.Data() != current_.Data()) break;
        }
        out_.Varint(length);
        out_.Bytes(current_.Data());
        i += length;
      }
    }
    return true;
  }
  bool Random() {
    for (const std::uint64_t word : KitRandomState().words) out_.U64(word);
    return true;
  }

 private:
  Out& out_;
  ByteWriter current_;  // the record a run repeats, and the one after it
  ByteWriter next_;
};

// Reads a snapshot: only checks it when `apply` is false, checks it and puts it in place when
// true. False with the reason at the first part that does not fit.
class WorldReader {
 public:
  WorldReader(ByteReader& in, bool apply, std::string* error)
      : in_(in), apply_(apply), error_(error) {}

  bool Game() {
    GameState read = g_game;  // the high score, which a snapshot leaves out, stays as it is
    VisitGameState(read, FieldReader{in_});
    if (in_.Failed()) return Refuse("the game state is damaged");
    // The armament indexes pick list members, an armed block's kind too: one that play cannot
    // reach could end the game with an exception at the first frame.
    std::string why;
    if (!Within(read.gameStartNs, 0, kLatestReplayReading) || !GameStateReachable(read, &why)) {
      return Refuse("the game state is damaged" + (why.empty() ? "" : ": " + why));
    }
    if (apply_) g_game = read;
    return true;
  }
  // A spawn or fire countdown, put in place only when some game reaches it.
  bool Countdown(std::int32_t& countdown, const char* name) {
    const std::int32_t value = in_.I32();
    if (!Within(value, 0, kLongestPeriod)) {
      return Refuse(std::string("the ") + name + " countdown holds a value no game reaches");
    }
    if (apply_) countdown = value;
    return true;
  }
  bool Count(std::size_t count, const char* name) {
    if (in_.U32() != count) return Refuse(std::string("the ") + name + " list has another size");
    return true;
  }
  template <class Record, class Check>
  bool Pool(std::vector<Record>& records, const char* name, Check reachable) {
    const std::uint32_t count = in_.U32();
    if (in_.Failed() || count != records.size()) {
      return Refuse(std::string("the ") + name + " pool has another size");
    }
    std::size_t i = 0;
    while (i < records.size()) {
      const std::uint64_t length = in_.Varint();
      if (in_.Failed() || length == 0 || length > records.size() - i) {
        return Refuse(std::string("the ") + name + " records are damaged");
      }
      Record record = records[i];
      VisitRecord(record, FieldReader{in_});
      if (!reachable(record)) {
        return Refuse(std::string("the ") + name + " records hold values no game reaches");
      }
      if (!apply_) {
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
    if (in_.Failed()) return Refuse(std::string("the ") + name + " records are cut short");
    return true;
  }
  bool Random() {
    platform::RandomState state;
    for (std::uint64_t& word : state.words) word = in_.U64();
    const bool fits = !in_.Failed() && platform::UniformRandom::Accepts(state);
    if (!fits || (apply_ && !KitRestoreRandomState(state))) {
      return Refuse("the random generator's state is damaged");
    }
    return true;
  }

 private:
  bool Refuse(std::string reason) {
    *error_ = std::move(reason);
    return false;
  }
  ByteReader& in_;
  bool apply_;
  std::string* error_;
};

// Reads every part; false with the reason at the first that does not fit.
bool ReadWorld(std::span<const std::uint8_t> bytes, bool apply, std::string* error) {
  ByteReader in(bytes);
  WorldReader reader(in, apply, error);
  for (int i = 0; i < kPartCount; ++i) {
    if (!VisitPart(reader, static_cast<Part>(i))) return false;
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
  for (int i = 0; i < kPartCount; ++i) {
    Fnv1aWriter digest;
    WorldWriter<Fnv1aWriter> writer(digest);
    VisitPart(writer, static_cast<Part>(i));
    digests[static_cast<std::size_t>(i)] = digest.Digest();
  }
  return digests;
}

std::uint64_t CombinedDigest(const PartDigests& parts) {
  Fnv1aWriter digest;
  for (const std::uint64_t part : parts) digest.U64(part);
  return digest.Digest();
}

void SaveWorld(std::vector<std::uint8_t>& bytes) {
  ByteWriter out(std::move(bytes));
  WorldWriter<ByteWriter> writer(out);
  for (int i = 0; i < kPartCount; ++i) VisitPart(writer, static_cast<Part>(i));
  bytes = out.Take();
}

std::vector<std::uint8_t> SaveWorld() {
  std::vector<std::uint8_t> bytes;
  SaveWorld(bytes);
  return bytes;
}

bool PeekGameState(std::span<const std::uint8_t> bytes, GameState* state) {
  ByteReader in(bytes);
  *state = GameState{};
  VisitGameState(*state, FieldReader{in});
  return !in.Failed();
}

bool RestoreWorld(std::span<const std::uint8_t> bytes, std::string* error) {
  // The whole state is checked before any of it is put in place: a state refused part-way must
  // not leave the world half restored (a game would go on with the score of one and the
  // countdowns of another).
  if (!ReadWorld(bytes, false, error)) return false;
  return ReadWorld(bytes, true, error);
}

}  // namespace replay
