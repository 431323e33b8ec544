// Replays: the generator every build draws alike, the file format and its refusals, the game
// state's snapshot and digests, and whole games recorded on the headless device and played back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "app/command_line.h"
#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/options.h"
#include "app/replay/bytes.h"
#include "app/replay/playback.h"
#include "app/replay/recorder.h"
#include "app/replay/replay_file.h"
#include "app/replay/verify.h"
#include "app/replay/world_state.h"
#include "armament/armament.h"
#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/body_record.h"
#include "field/debris.h"
#include "platform/headless_device.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/random.h"
#include "platform/utf8_path.h"
#include "play/clock.h"
#include "play/game_state.h"
#include "play/player.h"
#include "play/rules_input.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// ---- The generator ------------------------------------------------------------------------------

TEST(UniformRandom, GivesTheSameDrawsForASeedOnEveryBuild) {
  // Recorded once; a build whose compiler, library or processor draws differently fails here.
  platform::UniformRandom random(20261216);
  std::vector<std::int32_t> draws;
  for (const std::int32_t n : {6, 255, 20, 2, 255, 6, 2147483647, 1})
    draws.push_back(random.Next(n));
  EXPECT_EQ(draws, (std::vector<std::int32_t>{1, 171, 2, 2, 201, 1, 1606673857, 1}));
}

TEST(UniformRandom, StaysWithinItsBoundsAndReachesBoth) {
  platform::UniformRandom random(7);
  for (const std::int32_t n : {0, 1, 2, 6, 20, 255, 2147483647}) {
    std::int32_t low = n;
    std::int32_t high = 0;
    for (int i = 0; i < 20000; ++i) {
      const std::int32_t r = random.Next(n);
      ASSERT_GE(r, 0) << n;
      ASSERT_LE(r, n) << n;
      low = std::min(low, r);
      high = std::max(high, r);
    }
    if (n <= 255) {
      EXPECT_EQ(low, 0) << n;
      EXPECT_EQ(high, n) << n;
    }
  }
  EXPECT_EQ(random.Next(-5), 0);
}

TEST(UniformRandom, IsEvenOverSevenLanes) {
  platform::UniformRandom random(99);
  std::array<int, 7> counts{};
  constexpr int kDraws = 70000;
  for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(random.Next(6))];
  for (const int count : counts) {
    EXPECT_NEAR(count, kDraws / 7, kDraws / 7 / 20);  // within 5 %, for this fixed seed
  }
}

TEST(UniformRandom, RestoresItsStateAndRefusesTheAllZeroOne) {
  platform::UniformRandom a(1);
  a.Next(255);
  const platform::RandomState saved = a.State();
  const std::int32_t next = a.Next(255);
  platform::UniformRandom b(2);
  ASSERT_TRUE(b.Restore(saved));
  EXPECT_EQ(b.Next(255), next);
  EXPECT_FALSE(b.Restore(platform::RandomState{}));
  EXPECT_EQ(b.State(), a.State()) << "a refused state leaves the generator as it was";
}

// ---- The file format ----------------------------------------------------------------------------

replay::ReplayData SmallReplay() {
  replay::ReplayData data;
  data.gameVersion = "9.8.7";
  data.recordedAt = 1'800'000'000;
  data.startState = {1, 2, 3, 4};
  data.frames = {0x01, 0x00, 0x7F, 0x40};
  data.readings = {1'000'000'000'000, 1'000'016'666'000, 1'000'033'333'000, 999'000,
                   1'000'050'000'000};
  data.checkpoints = {{1, {1, 2, 3, 4, 5, 6, 7}}, {3, {8, 9, 10, 11, 12, 13, 14}}};
  data.finalScore = 12345;
  return data;
}

// The same game: everything but the version and the time that recorded it.
void ExpectSame(const replay::ReplayData& a, const replay::ReplayData& b) {
  EXPECT_EQ(a.startState, b.startState);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.readings, b.readings);
  ASSERT_EQ(a.checkpoints.size(), b.checkpoints.size());
  for (std::size_t i = 0; i < a.checkpoints.size(); ++i) {
    EXPECT_EQ(a.checkpoints[i].frame, b.checkpoints[i].frame) << "checkpoint " << i;
    EXPECT_EQ(a.checkpoints[i].digests, b.checkpoints[i].digests) << "checkpoint " << i;
  }
  EXPECT_EQ(a.finalScore, b.finalScore);
}

TEST(ReplayFile, ReadsBackWhatItWrote) {
  const replay::ReplayData data = SmallReplay();
  replay::ReplayData back;
  std::string error;
  ASSERT_TRUE(replay::DecodeReplay(replay::EncodeReplay(data), &back, &error)) << error;
  ExpectSame(data, back);
  EXPECT_EQ(back.gameVersion, data.gameVersion);
  EXPECT_EQ(back.recordedAt, data.recordedAt);
}

// Puts a fresh checksum on bytes changed after their checksum was made, so that the change
// reaches the parser behind it.
std::vector<std::uint8_t> Resealed(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() - 4);
  const std::uint32_t crc = replay::Crc32(bytes);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return bytes;
}

TEST(ReplayFile, RefusesWhatIsNotAWholeReplayWithTheReason) {
  const std::vector<std::uint8_t> good = replay::EncodeReplay(SmallReplay());
  // Offsets into `good`: 8 magic, 2 format, 1 + 5 version, 8 time, 1 + 0 date, 4 + 4 state,
  // 4 + 4 frames.
  constexpr std::size_t kFormatAt = 8;
  constexpr std::size_t kFrameCountAt = 8 + 2 + 6 + 8 + 1 + 8;
  constexpr std::size_t kFirstFrameAt = kFrameCountAt + 4;
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", [](auto) { return std::vector<std::uint8_t>{}; }, "not a replay file"},
      {"foreign",
       [](auto b) {
         b[0] = 'M';
         return b;
       },
       "not a replay file"},
      {"a model file",
       [](auto) {
         const std::string text = "Metasequoia Document\r\nFormat Text Ver 1.0\r\n";
         return std::vector<std::uint8_t>(text.begin(), text.end());
       },
       "not a replay file"},
      {"future format",
       [](auto b) {
         b[kFormatAt] = 3;
         return b;
       },
       "made by a newer version"},
      {"cut short",
       [](auto b) {
         b.resize(b.size() / 2);
         return b;
       },
       "checksum"},
      {"only the header",
       [](auto b) {
         b.resize(11);
         return b;
       },
       "cut short"},
      {"one byte changed",
       [](auto b) {
         b[kFirstFrameAt] ^= 0x10;
         return b;
       },
       "checksum"},
      {"no frames",
       [](auto b) {
         b[kFrameCountAt] = 0;
         return Resealed(b);
       },
       "frame count"},
      {"a frame count past the bytes",
       [](auto b) {
         b[kFrameCountAt + 3] = 0x7F;
         return Resealed(b);
       },
       "frame count"},
      {"a key the game does not read",
       [](auto b) {
         b[kFirstFrameAt] = 0x80;
         return Resealed(b);
       },
       "keys"},
      {"a byte too many",
       [](auto b) {
         b.insert(b.end() - 4, 0);
         return Resealed(b);
       },
       "length"},
  };
  for (const Case& c : cases) {
    replay::ReplayData out;
    std::string error;
    EXPECT_FALSE(replay::DecodeReplay(c.change(good), &out, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ReplayFile, RefusesReadingsAndDigestsThatCannotBe) {
  struct Case {
    const char* what;
    std::function<void(replay::ReplayData&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"a negative reading", [](auto& d) { d.readings[1] = -1; }, "clock readings"},
      {"a reading past the limit",
       [](auto& d) { d.readings[1] = replay::kLatestReplayReading + 1; }, "clock readings"},
      {"too many readings", [](auto& d) { d.readings.resize(11, 5); }, "clock readings"},
      {"a step of 2^62 past a reading of 2^62",
       [](auto& d) {
         d.readings[0] = replay::kLatestReplayReading;
         d.readings[1] = std::numeric_limits<std::int64_t>::min();  // written as a step of 2^62
       },
       "clock readings"},
      {"digests out of order", [](auto& d) { d.checkpoints[0].frame = 3; }, "out of order"},
      {"no digest at the end", [](auto& d) { d.checkpoints.pop_back(); }, "end"},
      {"no digests", [](auto& d) { d.checkpoints.clear(); }, "digests"},
      {"a digest past the frames", [](auto& d) { d.checkpoints[1].frame = 4; }, "out of order"},
  };
  for (const Case& c : cases) {
    replay::ReplayData data = SmallReplay();
    c.change(data);
    replay::ReplayData out;
    std::string error;
    EXPECT_FALSE(replay::DecodeReplay(replay::EncodeReplay(data), &out, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ReplayFile, KeysPackIntoOneByteAFrame) {
  std::array<std::uint8_t, kKeyCount> keys{};
  keys[kKeyC] = 1;
  keys[kKeyRight] = 1;
  keys[kKeyZ] = 2;  // not "held": the game reads exactly 1
  keys[0x39] = 1;   // the space bar, which the game does not read
  const std::uint8_t frame = replay::PackKeys(keys);
  EXPECT_EQ(frame, 0x41);
  std::array<std::uint8_t, kKeyCount> back{};
  back[0x39] = 1;
  replay::UnpackKeys(frame, back);
  EXPECT_EQ(back[kKeyC], 1);
  EXPECT_EQ(back[kKeyRight], 1);
  EXPECT_EQ(back[kKeyZ], 0);
  EXPECT_EQ(back[0x39], 0);
}

// ---- Whole games --------------------------------------------------------------------------------

fs::path SourcePath(const char* relative) {
  return fs::path(PUCHIMERAN_SOURCE_DIR) / relative;
}

using test_support::TempFolder;

// The scripted game: [C], then sweeps across the field with the arrows, up and down, and a Z
// and an X press now and then, the same on every run and every build.
void ScriptKeys(platform::HeadlessDevice& d, std::int64_t frame) {
  d.keys.fill(0);
  if (frame == 1) d.keys[kKeyC] = 1;
  d.keys[frame % 240 < 120 ? kKeyRight : kKeyLeft] = 1;
  if (frame % 600 < 200) d.keys[kKeyUp] = 1;
  if (frame % 600 >= 400) d.keys[kKeyDown] = 1;
  if (frame % 300 == 150) d.keys[kKeyZ] = 1;
  if (frame % 300 == 250) d.keys[kKeyX] = 1;
}

// Runs the program on the headless device with the recorder on `folder` for one scripted game
// (a second game `games` times, with `between` run after each game but the last), then ends it;
// returns the recorder's last file.
fs::path RecordScriptedGames(
    const fs::path& folder, int games = 1, const std::function<void()>& between = [] {}) {
  auto& device = platform::InstallHeadlessDevice();
  ClearWorld();
  int played = 0;
  std::int64_t startFrame = 1;
  device.onPump = [&](platform::HeadlessDevice& d) {
    const std::int64_t frame = d.pumpCount;  // the frame about to run, from 1
    if (frame > startFrame && !g_playing) {
      if (++played == games) return false;
      between();
      startFrame = frame + 30;  // a few title frames, then the next game
    }
    ScriptKeys(d, frame - startFrame + 1);
    if (frame < startFrame) d.keys.fill(0);
    return true;
  };
  replay::ReplayRecorder recorder(folder);
  const RulesListening listening(recorder, Hears::kEverySource);
  test_support::CaptureStdout quiet;  // the game's log lines
  EXPECT_EQ(RunProgram(&recorder), 0);
  ClearWorld();
  return recorder.LastFile();
}

struct Verified {
  int status;
  std::string out;
  std::string err;
};

Verified Verify(const fs::path& file) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = replay::VerifyReplay(file, out, err);
  return {status, out.str(), err.str()};
}

replay::ReplayData Load(const fs::path& file) {
  replay::ReplayData data;
  std::string error;
  EXPECT_TRUE(replay::LoadReplayFile(file, &data, &error)) << error;
  return data;
}

void Save(const fs::path& file, const replay::ReplayData& data) {
  std::string error;
  ASSERT_TRUE(replay::SaveReplayFile(file, data, &error)) << error;
}

class ReplayGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("puchimeran-replays");
    // Two games in one run: the second starts from what the first left behind.
    first_ = RecordScriptedGames(folder_->Path() / "one");
    second_ = RecordScriptedGames(folder_->Path() / "two", 2);
  }
  static void TearDownTestSuite() { delete folder_; }

  static TempFolder* folder_;
  static fs::path first_;
  static fs::path second_;
};
TempFolder* ReplayGame::folder_ = nullptr;
fs::path ReplayGame::first_;
fs::path ReplayGame::second_;

TEST_F(ReplayGame, RecordsOneFileAFinishedGameNamedByTimeAndScore) {
  ASSERT_FALSE(first_.empty());
  const replay::ReplayData data = Load(first_);
  EXPECT_EQ(first_.filename().string(), replay::ReplayFileName(data.recordedAt, data.finalScore));
  EXPECT_GT(data.finalScore, 0);
  EXPECT_EQ(data.frames.front() & 1, 1) << "the first frame holds [C]";
  EXPECT_EQ(data.readings.size(), data.frames.size() + 1) << "the start, then one a frame";
  EXPECT_EQ(data.checkpoints.size(), data.frames.size() / 60 + (data.frames.size() % 60 != 0));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_->Path() / "one"), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_->Path() / "two"), {}), 2);
}

TEST_F(ReplayGame, PlaysBackToTheSameStateAtEveryDigest) {
  for (const fs::path& file : {first_, second_}) {
    const Verified v = Verify(file);
    EXPECT_EQ(v.status, replay::kVerified) << file << ": " << v.err;
    const replay::ReplayData data = Load(file);
    EXPECT_EQ(v.out, "score " + std::to_string(data.finalScore) + "\ndigest " +
                         replay::Hex64(replay::CombinedDigest(data.checkpoints.back().digests)) +
                         "\ndaily none\npaced yes\n");
  }
  EXPECT_NE(Load(first_).startState, Load(second_).startState)
      << "a later game starts from what the one before left";
}

TEST_F(ReplayGame, NamesTheFirstFrameThatDisagrees) {
  struct Case {
    const char* what;
    std::function<void(replay::ReplayData&)> change;
    const char* expected;
  };
  const Case cases[] = {
      {"a digest", [](auto& d) { d.checkpoints[3].digests[1] ^= 1; },
       "frame 239 (3 s in): blocks differ"},
      // Frame 20 steers right from the middle: without [→] the ship fires from elsewhere.
      {"a key", [](auto& d) { d.frames[20] ^= 0x40; }, "frame 59 (0 s in): main armaments"},
      {"the start's reading", [](auto& d) { d.readings[0] -= 2'000'000'000; },
       "frame 59 (0 s in): score and ship"},
      {"a reading missing", [](auto& d) { d.readings.pop_back(); }, "more often"},
      {"the generator",
       [](auto& d) {
         // The start state's last 32 bytes are the generator's.
         d.startState[d.startState.size() - 1] ^= 1;
       },
       "frame 59 (0 s in):"},
  };
  TempFolder folder("puchimeran-bad-replays");
  for (const Case& c : cases) {
    replay::ReplayData data = Load(first_);
    c.change(data);
    const fs::path file = folder.Path() / "changed.replay";
    Save(file, data);
    const Verified v = Verify(file);
    EXPECT_EQ(v.status, replay::kDisagrees) << c.what;
    EXPECT_NE(v.err.find(c.expected), std::string::npos) << c.what << ": " << v.err;
    EXPECT_EQ(v.out, "") << c.what;
  }
}

TEST_F(ReplayGame, RefusesFilesItCannotReadWithStatusTwo) {
  TempFolder folder("puchimeran-unreadable");
  const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(first_, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  const auto write = [&](const char* name, std::size_t length) {
    std::ofstream(folder.Path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
    return folder.Path() / name;
  };
  replay::ReplayData wrongPools = Load(first_);
  wrongPools.startState.resize(100);
  Save(folder.Path() / "pools.replay", wrongPools);
  const std::pair<fs::path, const char*> cases[] = {
      {folder.Path() / "missing.replay", "not a file that can be read"},
      {folder.Path(), "not a file that can be read"},
      {write("truncated.replay", bytes.size() - 10), "checksum"},
      {SourcePath("data/model/block.mqo"), "not a replay file"},
      {folder.Path() / "pools.replay", "does not fit this game"},
  };
  for (const auto& [file, reason] : cases) {
    const Verified v = Verify(file);
    EXPECT_EQ(v.status, replay::kUnreadable) << file;
    EXPECT_NE(v.err.find(reason), std::string::npos) << file << ": " << v.err;
  }
}

// A fresh world on the headless device, as the program builds it.
platform::HeadlessDevice& BuildHeadlessWorld() {
  platform::HeadlessDevice& device = platform::InstallHeadlessDevice();
  KitSetScreenMode(640, 480, 32, 60);
  EXPECT_EQ(KitInit(), 0);
  ClearWorld();
  BuildWorld(WorldModels::kNone);
  return device;
}

// Changes one member of the state: the `target`-th number the visit passes (a vector counts as
// three), so every value a snapshot holds can be changed alone.
struct ChangeOne {
  int target;
  int at = 0;
  bool Next() { return at++ == target; }
  void operator()(bool& v) {
    if (Next()) v = !v;
  }
  void operator()(std::int32_t& v) {
    if (Next()) v += 1;
  }
  void operator()(std::int64_t& v) {
    if (Next()) v += 1;
  }
  void operator()(float& v) {
    if (Next()) v += 0.5f;
  }
  void operator()(Vector& v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
  }
};

// The members a snapshot holds, named here apart from the game's own visits, so that a visit that
// leaves one out is caught: all but the high score and the records' models. A member added to
// one of these types stops the build here until it is named.
auto SnapshotMembers(GameState& s) {
  auto& [playing, gameStartNs, score, highScore, playerBase, playerOffsetX, playerOffsetZ,
         mainArmament, mainArmamentStock, subArmament, subArmamentStock, clearAllTaken, lives,
         zWasHeld, xWasHeld] = s;
  return std::tie(playing, gameStartNs, score, playerBase, playerOffsetX, playerOffsetZ,
                  mainArmament, mainArmamentStock, subArmament, subArmamentStock, clearAllTaken,
                  lives, zWasHeld, xWasHeld);
}
auto SnapshotMembers(BodyRecord& r) {
  auto& [active, hitPoints, model, kind, position, velocity, rotation, angularVelocity] = r;
  return std::tie(active, hitPoints, kind, position, velocity, rotation, angularVelocity);
}
auto SnapshotMembers(ShotRecord& r) {
  auto& [active, model, position, velocity] = r;
  return std::tie(active, position, velocity);
}

// Changes the n-th value of `object`'s snapshot members; false when it has fewer.
template <class Object>
std::function<bool(int)> ChangeMember(Object& object) {
  return [&object](int n) {
    ChangeOne change{n};
    std::apply([&change](auto&... member) { (change(member), ...); }, SnapshotMembers(object));
    return change.at > n;
  };
}

// Every value the snapshot holds, changed alone, changes the snapshot and the digest of its own
// part (and of no other), a snapshot taken with it puts it back, and one taken before takes it
// away again: the writer, the reader and the digest all see it. The high score is the one
// member left out: a replay does not change it.
TEST(WorldState, SeesEveryMemberOfTheStateAndEveryRecord) {
  BuildHeadlessWorld();
  const auto shots = [](const ArmamentList& list) -> ShotRecord& {
    for (const auto& armament : list) {
      if (armament->ShotPool() != nullptr) return armament->ShotPool()->back();
    }
    throw std::logic_error("no armament with shots");
  };
  struct Case {
    const char* what;
    replay::Part part;
    // Changes the n-th value of the member or record; false when it has fewer.
    std::function<bool(int)> change;
  };
  const auto one = [](std::int32_t& value) {
    return [&value](int n) {
      if (n == 0) value += 1;
      return n == 0;
    };
  };
  // An armed block of a kind that hands over an armament, so that a changed kind is still one.
  g_armedBlocks->records[4].kind = 1;
  const Case cases[] = {
      {"the game state", replay::Part::kGame, ChangeMember(g_game)},
      {"a block", replay::Part::kBlocks, ChangeMember(g_blocks->records[9])},
      {"the block spawn countdown", replay::Part::kBlocks, one(g_blocks->spawnCountdown)},
      {"a debris piece", replay::Part::kDebris, ChangeMember(g_debris->records[15'999])},
      {"an armed block", replay::Part::kArmedBlocks, ChangeMember(g_armedBlocks->records[4])},
      {"the armed block spawn countdown", replay::Part::kArmedBlocks,
       one(g_armedBlocks->spawnCountdown)},
      {"a main shot", replay::Part::kMainArmaments, ChangeMember(shots(g_mainArmaments))},
      {"a main fire countdown", replay::Part::kMainArmaments,
       one(g_mainArmaments.back()->fireCountdown)},
      {"a sub shot", replay::Part::kSubArmaments, ChangeMember(shots(g_subArmaments))},
      {"a sub fire countdown", replay::Part::kSubArmaments,
       one(g_subArmaments.back()->fireCountdown)},
      {"the generator", replay::Part::kRandom,
       [](int n) {
         if (n == 0) KitRandom(6);
         return n == 0;
       }},
  };
  for (const Case& c : cases) {
    int values = 0;
    for (int n = 0;; ++n) {
      const std::vector<std::uint8_t> before = replay::SaveWorld();
      const replay::PartDigests digestsBefore = replay::DigestWorld();
      if (!c.change(n)) break;
      ++values;
      const std::string what = std::string(c.what) + ", value " + std::to_string(n);
      const std::vector<std::uint8_t> after = replay::SaveWorld();
      const replay::PartDigests digestsAfter = replay::DigestWorld();
      EXPECT_NE(after, before) << what;
      for (int p = 0; p < replay::kPartCount; ++p) {
        EXPECT_EQ(digestsAfter[p] != digestsBefore[p], p == static_cast<int>(c.part))
            << what << ": part " << replay::PartName(static_cast<replay::Part>(p));
      }
      std::string error;
      ASSERT_TRUE(replay::RestoreWorld(before, &error)) << what << ": " << error;
      EXPECT_EQ(replay::DigestWorld(), digestsBefore) << what;
      EXPECT_EQ(replay::SaveWorld(), before) << what;
      // A changed value that play cannot reach (a block with a velocity, lives of 4) is
      // refused, with the world as it was; one that it can is put in place.
      if (replay::RestoreWorld(after, &error)) {
        EXPECT_EQ(replay::DigestWorld(), digestsAfter) << what;
      } else {
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(replay::DigestWorld(), digestsBefore) << what;
      }
    }
    EXPECT_GT(values, 0) << c.what;
  }

  const std::vector<std::uint8_t> snapshot = replay::SaveWorld();
  const replay::PartDigests digests = replay::DigestWorld();
  g_highScore += 100;
  const std::int64_t highScore = g_highScore;
  EXPECT_EQ(replay::SaveWorld(), snapshot);
  EXPECT_EQ(replay::DigestWorld(), digests);
  std::string error;
  ASSERT_TRUE(replay::RestoreWorld(snapshot, &error)) << error;
  EXPECT_EQ(g_highScore, highScore);
  ClearWorld();
}

// The digests stream the state's bytes through FNV-1a as they are visited: the same digest as
// FNV-1a over the bytes laid out in a row, whatever sizes the values take.
TEST(WorldState, StreamsTheSameDigestAsTheBytesInARow) {
  replay::ByteWriter bytes;
  replay::Fnv1aWriter streamed;
  bytes.U8(0x80);
  bytes.U32(0xDEADBEEFu);
  bytes.I64(-2);
  bytes.F32(-0.5f);
  streamed.U8(0x80);
  streamed.U32(0xDEADBEEFu);
  streamed.I64(-2);
  streamed.F32(-0.5f);
  EXPECT_EQ(streamed.Digest(), replay::Fnv1a64(bytes.Data()));
  // The published FNV-1a 64 values of "" and "a".
  EXPECT_EQ(replay::Fnv1a64({}), 0xCBF29CE484222325u);
  const std::uint8_t a[] = {'a'};
  EXPECT_EQ(replay::Fnv1a64(a), 0xAF63DC4C8601EC8Cu);
}

// A start state refused part-way leaves the world as it was: the game state, every record and
// countdown, the generator and the high score, whether restored alone or by the window's
// replay (which then leaves the game to the player).
TEST_F(ReplayGame, ARefusedStartStateChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    const char* reason;
  };
  const Case cases[] = {
      // The generator is the last part, read after everything else fitted.
      {"an all-zero generator", [](auto& s) { std::fill(s.end() - 32, s.end(), 0); },
       "random generator"},
      {"cut short in the generator", [](auto& s) { s.pop_back(); }, "random generator"},
      {"one byte too many", [](auto& s) { s.push_back(0); }, "left over"},
  };
  BuildHeadlessWorld();
  // A world unlike the replay's start: a game under way, with a score and a high score.
  g_playing = true;
  g_score = 4321;
  g_highScore = 9999;
  g_blocks->spawnCountdown = 7;
  for (const Case& c : cases) {
    replay::ReplayData data = Load(first_);
    c.change(data.startState);
    const replay::PartDigests before = replay::DigestWorld();
    std::string error;
    EXPECT_FALSE(replay::RestoreWorld(data.startState, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(replay::DigestWorld(), before) << c.what;

    replay::ReplayPlayback playback(std::move(data), replay::OnMismatch::kPlayOn);
    testing::internal::CaptureStderr();
    playback.LoopStarting();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the replay is not shown"), std::string::npos) << c.what << ": " << err;
    EXPECT_TRUE(playback.Finished()) << c.what;
    EXPECT_EQ(playback.Source(), nullptr) << c.what << ": the player's keys go through";
    EXPECT_EQ(replay::DigestWorld(), before) << c.what;
    EXPECT_EQ(g_highScore, 9999) << c.what;
    EXPECT_EQ(g_score, 4321) << c.what;
  }
  ClearWorld();
}

// The games after a replay draw from the player's own generator as the replay found it, not
// from where the recorded game left the recorded one: otherwise every game after a replay of
// the same file would bring the same lanes and pickups.
TEST_F(ReplayGame, GivesThePlayerTheirOwnGeneratorBack) {
  platform::HeadlessDevice& device = BuildHeadlessWorld();
  device.SeedRandom(0x5eed);
  const platform::RandomState player = device.SaveRandom();
  replay::ReplayPlayback playback(Load(first_), replay::OnMismatch::kStop);
  std::string error;
  ASSERT_TRUE(playback.Begin(&error)) << error;
  EXPECT_NE(device.SaveRandom(), player);
  while (!playback.Finished()) RunGameFrame(kNoModel, &playback);
  EXPECT_EQ(playback.Mismatch(), "");
  EXPECT_EQ(device.SaveRandom(), player);
  ClearWorld();
}

// A file opened with the game (a plain argument) is shown when it is a replay; any other file
// is named once on standard error and the game starts as without options.
TEST_F(ReplayGame, OpensAFileGivenWithoutAnOption) {
  TempFolder folder("puchimeran-opened");
  const std::string notes = platform::Utf8FromPath(folder.Path() / "notes.txt");
  const std::string missing = platform::Utf8FromPath(folder.Path() / "missing.replay");
  const std::string recorded = platform::Utf8FromPath(first_);
  std::ofstream(folder.Path() / "notes.txt") << "not a replay";
  struct Case {
    std::vector<std::string> arguments;
    std::int64_t score;  // the score the world ends with: the replay's, or none
    std::string said;    // standard error
  };
  const std::int64_t replayed = Load(first_).finalScore;
  const Case cases[] = {
      {{recorded}, replayed, ""},
      {{notes},
       0,
       "puchimeran: \"" + notes +
           "\" cannot be played: it is not a replay file; the game starts without it\n"},
      {{missing},
       0,
       "puchimeran: \"" + missing +
           "\" is not a file that can be read; the game starts without it\n"},
      {{recorded, notes},
       replayed,
       "puchimeran: \"" + notes + "\" is left alone: one replay is shown at a time\n"},
  };
  for (const Case& c : cases) {
    const ProgramOptions options = ParseOptions(c.arguments);
    ASSERT_EQ(options.mode, ProgramOptions::Mode::kOpen) << c.arguments[0];
    const auto makeDevice = [] {
      auto device = std::make_unique<platform::HeadlessDevice>();
      // Long enough for the whole recorded game, then the window is closed.
      device->onPump = [](platform::HeadlessDevice& d) { return d.pumpCount < 6'000; };
      return std::unique_ptr<platform::Device>(std::move(device));
    };
    ClearWorld();
    test_support::CaptureStdout quiet;  // the game's log lines
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommandLine(options, makeDevice), 0) << c.arguments[0];
    // (The game's models are not in the test's folder: it says so, and plays without them.)
    std::string said = testing::internal::GetCapturedStderr();
    for (std::size_t at; (at = said.find("puchimeran: model ")) != std::string::npos;) {
      said.erase(at, said.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(said, c.said) << c.arguments[0];
    EXPECT_EQ(g_score, c.score) << c.arguments[0];
    EXPECT_EQ(g_highScore, 0) << c.arguments[0] << ": a replay leaves the high score alone";
  }
  ClearWorld();
}

// --record FOLDER FILE: the replay is shown and recorded again as it is played, the recorded
// keys and clock readings and all, so the copy is the same game.
TEST_F(ReplayGame, RecordsAShownReplayAsPlayed) {
  TempFolder folder("puchimeran-record-shown");
  const ProgramOptions options = ParseOptions(
      {"--record", platform::Utf8FromPath(folder.Path()), platform::Utf8FromPath(first_)});
  ASSERT_EQ(options.mode, ProgramOptions::Mode::kRecord) << options.error;
  const auto makeDevice = [] {
    auto device = std::make_unique<platform::HeadlessDevice>();
    device->onPump = [](platform::HeadlessDevice& d) { return d.pumpCount < 5'400; };
    return std::unique_ptr<platform::Device>(std::move(device));
  };
  ClearWorld();
  {
    test_support::CaptureStdout quiet;
    EXPECT_EQ(RunCommandLine(options, makeDevice), 0);
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder.Path())) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  ExpectSame(Load(files[0]), Load(first_));
  ClearWorld();
}

// The committed replay of the scripted game (tests/data/replays/scripted.replay) is exactly what
// this build records: every build that runs the unit tests plays the scripted game alike.
// PUCHIMERAN_WRITE_SCRIPTED_REPLAY=1 writes it anew after a change to the rules.
TEST_F(ReplayGame, RecordsTheCommittedScriptedGame) {
  const fs::path committed = SourcePath("tests/data/replays/scripted.replay");
  if (std::getenv("PUCHIMERAN_WRITE_SCRIPTED_REPLAY") != nullptr) {
    fs::copy_file(first_, committed, fs::copy_options::overwrite_existing);
  }
  ExpectSame(Load(committed), Load(first_));
}

TEST(ReplayRecorder, SaysOnceThatAFolderCannotTakeReplaysAndPlaysOn) {
  TempFolder folder("puchimeran-record-refused");
  const fs::path file = folder.Path() / "a file";
  std::ofstream(file) << "not a folder";
  testing::internal::CaptureStderr();
  {
    replay::ReplayRecorder recorder(file);
    EXPECT_FALSE(recorder.Enabled());
    keySnapshot[kKeyC] = 1;
    recorder.GameStarting();
    recorder.KeysRead(keySnapshot);
    recorder.StepsDone();
    keySnapshot = {};
    EXPECT_EQ(recorder.LastFile(), fs::path());
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("games are not recorded"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

#if !defined(_WIN32)
// The record folder is the one the game was started with, for the whole run: moved away and
// replaced by a link between two games, the next game still goes to it, not to the link's
// target.
TEST(ReplayRecorder, KeepsTheFolderItStartedWith) {
  TempFolder folder("puchimeran-record-kept");
  const fs::path record = folder.Path() / "record";
  const fs::path moved = folder.Path() / "moved";
  const fs::path elsewhere = folder.Path() / "elsewhere";
  fs::create_directories(elsewhere);
  RecordScriptedGames(record, 2, [&] {
    fs::rename(record, moved);
    fs::create_directory_symlink(elsewhere, record);
  });
  EXPECT_TRUE(fs::is_empty(elsewhere)) << fs::directory_iterator(elsewhere)->path();
  ASSERT_TRUE(fs::is_directory(moved));
  std::vector<fs::path> kept(fs::directory_iterator(moved), {});
  ASSERT_EQ(kept.size(), 2u) << "both games, and nothing left half-written";
  for (const fs::path& file : kept) {
    EXPECT_EQ(file.extension(), ".replay") << file;
    EXPECT_EQ(Verify(file).status, replay::kVerified) << file;
  }
}

TEST(ReplayFile, DoesNotWriteThroughANamePreparedInTheFolder) {
  // Someone who may write into the record folder links the temporary name to the player's file.
  TempFolder folder("puchimeran-planted");
  const fs::path victim = folder.Path() / "precious.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, folder.Path() / "game.replay.part");
  std::string error;
  EXPECT_FALSE(replay::SaveReplayFile(folder.Path() / "game.replay", SmallReplay(), &error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  EXPECT_FALSE(fs::exists(folder.Path() / "game.replay"));
}
#endif

#if defined(_WIN32)
// On Windows the record folder kept by the recorder can be neither renamed nor removed while the
// game runs, so its name cannot be handed to another folder between two games.
TEST(ReplayRecorder, KeepsTheFolderItStartedWith) {
  TempFolder folder("puchimeran-record-kept");
  const fs::path record = folder.Path() / "record";
  const fs::path moved = folder.Path() / "moved";
  {
    replay::ReplayRecorder recorder(record);
    ASSERT_TRUE(recorder.Enabled());
    std::error_code code;
    fs::rename(record, moved, code);
    EXPECT_TRUE(code) << "renamed while kept";
    EXPECT_TRUE(fs::is_directory(record));
  }
  std::error_code code;
  fs::rename(record, moved, code);
  EXPECT_FALSE(code) << "not given back: " << code.message();
}
#endif

// ---- The command line ---------------------------------------------------------------------------

TEST(Options, ReadTheCommandLine) {
  using Mode = ProgramOptions::Mode;
  struct Case {
    std::vector<std::string> arguments;
    Mode mode;
    std::string path;
    std::vector<std::string> ignored = {};
    std::string replay = {};
  };
  const Case cases[] = {
      {{}, Mode::kPlay, ""},
      {{"--record", "ゲーム記録"}, Mode::kRecord, "ゲーム記録"},
      {{"--record=replays"}, Mode::kRecord, "replays"},
      {{"--replay", "a.replay"}, Mode::kReplay, "a.replay"},
      {{"--verify-replay", "b.replay"}, Mode::kVerify, "b.replay"},
      {{"--verify-replay=c d.replay"}, Mode::kVerify, "c d.replay"},
      {{"--help"}, Mode::kHelp, ""},
      {{"-h"}, Mode::kHelp, ""},
      {{"--version"}, Mode::kVersion, ""},
      {{"--record"}, Mode::kError, ""},
      {{"--replay", ""}, Mode::kError, ""},
      {{"--replay="}, Mode::kError, ""},
      {{"--verify-replay", "a", "b"}, Mode::kError, ""},
      {{"--version", "x"}, Mode::kError, ""},
      {{"--fullscreen"}, Mode::kError, ""},
      // Files opened with the game: the first is shown, the others are left alone.
      {{"a.replay"}, Mode::kOpen, "a.replay", {}},
      {{"notes.txt", "b.replay", "--help"}, Mode::kOpen, "notes.txt", {"b.replay", "--help"}},
      {{"-"}, Mode::kOpen, "-", {}},
      {{"--record", "replays", "a.replay"}, Mode::kRecord, "replays", {}, "a.replay"},
      {{"--record", "replays", "a.replay", "b"}, Mode::kError, ""},
  };
  for (const Case& c : cases) {
    const ProgramOptions options = ParseOptions(c.arguments);
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(options.mode, c.mode) << shown;
    EXPECT_EQ(options.path, c.path) << shown;
    EXPECT_EQ(options.ignored, c.ignored) << shown;
    EXPECT_EQ(options.replay, c.replay) << shown;
    EXPECT_EQ(options.error.empty(), c.mode != Mode::kError) << shown;
  }
}

}  // namespace

// ---- The window's replay ------------------------------------------------------------------------

// What happened in a replayed game, seen frame by frame from outside: a listener of the rules'
// input, which the replay gives the recorded keys.
class ReplayEvents final : public FrameObserver, public RulesListener {
 public:
  explicit ReplayEvents(replay::ReplayPlayback& playback) : playback_(playback) {}
  RulesSource* Source() override { return playback_.Source(); }
  void KeysRead(const KeySnapshot& keys) override {
    swapKeys_ = (keys[kKeyZ] == 1 && !g_zWasHeld) || (keys[kKeyX] == 1 && !g_xWasHeld);
    before_ = {g_mainArmament, g_subArmament, g_mainArmamentStock, g_subArmamentStock};
    scoreBefore_ = g_score;
  }
  void ClockRead(std::int64_t) override {}
  void StepsDone() override {
    playback_.StepsDone();
    const std::array<std::int32_t, 4> after = {g_mainArmament, g_subArmament, g_mainArmamentStock,
                                               g_subArmamentStock};
    if (after != before_) ++(swapKeys_ && g_playing ? swaps : pickups);
    if (g_clearAllTaken == 1) ++clearAlls;
    if (g_playing && g_score < scoreBefore_) ++penalties;
  }
  int pickups = 0;
  int swaps = 0;
  int clearAlls = 0;
  int penalties = 0;

 private:
  replay::ReplayPlayback& playback_;
  bool swapKeys_ = false;
  std::array<std::int32_t, 4> before_{};
  std::int64_t scoreBefore_ = 0;
};

TEST(WindowReplay, HoldsPickupsSwapsAClearAllAndAContactPenalty) {
  const fs::path file = SourcePath("tests/data/replays/window.replay");
  replay::ReplayData data = Load(file);
  platform::InstallHeadlessDevice();
  KitSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(KitInit(), 0);
  ClearWorld();
  BuildWorld(WorldModels::kNone);
  replay::ReplayPlayback playback(std::move(data), replay::OnMismatch::kStop);
  ReplayEvents events(playback);
  const RulesListening listening(events, Hears::kEverySource);
  std::string error;
  ASSERT_TRUE(playback.Begin(&error)) << error;
  while (!playback.Finished()) RunGameFrame(kNoModel, &events);
  EXPECT_EQ(playback.Mismatch(), "");
  EXPECT_GT(events.pickups, 0);
  EXPECT_GT(events.swaps, 0);
  EXPECT_GT(events.clearAlls, 0);
  EXPECT_GT(events.penalties, 0);
  std::printf("[ window replay ] %d pickups, %d swaps, %d clear-alls, %d contact penalties\n",
              events.pickups, events.swaps, events.clearAlls, events.penalties);
  ClearWorld();
}
