// Long play on the headless device: the program as it starts, with the game's own models, plays
// fifty whole games back to back on pseudo-random keys (a fixed seed, so a failure replays), and
// after every frame the state must hold together: the ship inside its bounds, armament indexes
// in range, pools at their built sizes, every live record shown and every free one hidden, the
// score never negative, the high score the best finished game, and no heap allocation in play,
// with every game recorded as the page records them (kept in memory, a digest every second).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/entry_point.h"
#include "app/replay/recorder.h"
#include "armament/armament_lists.h"
#include "armament/firing_armament.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/key_codes.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "play/player.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/play_fixture.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGames = 50;
constexpr std::uint64_t kSeed = 0x50a4'2026;

class Xorshift {
 public:
  explicit Xorshift(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  bool OneIn(std::uint64_t n) { return Next() % n == 0; }

 private:
  std::uint64_t state_;
};

// Whether each record's instance is shown exactly when the record is in use; "" when so.
template <class Record>
std::string ShownWhenActive(const std::vector<Record>& records, const char* pool) {
  const platform::ModelStore& models = platform::Kit().models;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const platform::Instance* instance = models.Find(records[i].model);
    if (instance == nullptr) return std::string(pool) + ": a record without an instance";
    if (instance->visible != records[i].active) {
      return std::string(pool) + " record " + std::to_string(i) +
             (records[i].active ? " is active but hidden" : " is free but shown");
    }
  }
  return "";
}

const std::vector<ShotRecord>* ShotsOf(s_武装& armament) {
  if (auto* main = dynamic_cast<FiringArmament<s_主武装>*>(&armament)) return &main->shots;
  if (auto* sub = dynamic_cast<FiringArmament<s_副武装>*>(&armament)) return &sub->shots;
  return nullptr;  // the empty sub armament
}

// The invariants of a finished frame; "" when all hold.
std::string CheckFrame(std::int64_t bestFinished, const std::vector<std::size_t>& shotSizes) {
  if (g_playerOffsetX < -6.0f || g_playerOffsetX > 6.0f) return "ship x offset out of bounds";
  if (g_playerOffsetZ < -1.0f || g_playerOffsetZ > 9.0f) return "ship z offset out of bounds";
  for (std::int32_t index :
       {g_mainArmament, g_mainArmamentStock, g_subArmament, g_subArmamentStock}) {
    if (index < 0 || index > 3) return "armament index " + std::to_string(index);
  }
  if (g_blocks->records.size() != 128 || g_debris->records.size() != 16'000 ||
      g_armedBlocks->records.size() != 12) {
    return "a field pool changed size";
  }
  if (g_score < 0) return "negative score " + std::to_string(g_score);
  if (g_highScore != bestFinished) {
    return "high score " + std::to_string(g_highScore) + ", best finished game " +
           std::to_string(bestFinished);
  }
  std::string problem = ShownWhenActive(g_blocks->records, "block");
  if (problem.empty()) problem = ShownWhenActive(g_debris->records, "debris");
  if (problem.empty()) problem = ShownWhenActive(g_armedBlocks->records, "armed block");
  std::size_t list = 0;
  for (const ArmamentList* armaments : {&g_mainArmaments, &g_subArmaments}) {
    for (const auto& armament : *armaments) {
      const std::vector<ShotRecord>* shots = ShotsOf(*armament);
      const std::size_t size = shots == nullptr ? 0 : shots->size();
      if (size != shotSizes[list++]) return "a shot pool changed size";
      if (problem.empty() && shots != nullptr) problem = ShownWhenActive(*shots, "shot");
    }
  }
  return problem;
}

// A folder holding the game's models, made the working folder for the test's lifetime.
class ModelFolder {
 public:
  ModelFolder() : previous_(fs::current_path()), folder_(previous_ / "soak-work") {
    fs::create_directories(folder_ / "data/model");
    for (const char* name : {"block.mqo", "player.mqo"}) {
      fs::copy_file(fs::path(PUCHIMERAN_SOURCE_DIR) / "data/model" / name,
                    folder_ / "data/model" / name, fs::copy_options::overwrite_existing);
    }
    fs::current_path(folder_);
  }
  ~ModelFolder() {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

 private:
  fs::path previous_;
  fs::path folder_;
};

TEST(Soak, FiftyGamesOfRandomKeysKeepEveryInvariantAndAllocateNothingInPlay) {
  ModelFolder models;
  auto& device = platform::InstallHeadlessDevice();
  device.SeedRandom(kSeed);
  ResetGameState();
  g_mainArmaments.clear();
  g_subArmaments.clear();

  Xorshift random(kSeed);
  std::vector<std::size_t> shotSizes;  // taken after start-up
  std::int64_t bestFinished = 0;
  int gamesFinished = 0;
  std::int64_t frames = 0;
  std::int64_t playingAllocations = 0;
  bool wasPlaying = false;
  std::int64_t allocationsBefore = 0;
  std::string failure;
  device.onPump = [&](platform::HeadlessDevice& d) {
    ++frames;
    if (shotSizes.empty()) {
      for (const ArmamentList* armaments : {&g_mainArmaments, &g_subArmaments}) {
        for (const auto& armament : *armaments) {
          const std::vector<ShotRecord>* shots = ShotsOf(*armament);
          shotSizes.push_back(shots == nullptr ? 0 : shots->size());
        }
      }
    }
    const std::int64_t allocations = allocation_counter::Count() - allocationsBefore;
    // A start frame loads the music: only frames that were already playing must not allocate.
    if (wasPlaying) playingAllocations += allocations;
    if (wasPlaying && !g_playing) {
      ++gamesFinished;
      bestFinished = std::max(bestFinished, g_score);
    }
    wasPlaying = g_playing;
    failure = CheckFrame(bestFinished, shotSizes);
    if (!failure.empty()) {
      failure = "frame " + std::to_string(frames) + ", game " + std::to_string(gamesFinished + 1) +
                ": " + failure;
      return false;
    }
    if (gamesFinished == kGames) return false;

    // Next frame's keys: a steering direction held for a while, Z and X now and then, and [C]
    // some frames after each game ends.
    if (random.OneIn(8)) {
      d.keys[kKeyLeft] = random.OneIn(2);
      d.keys[kKeyRight] = random.OneIn(2);
      d.keys[kKeyUp] = random.OneIn(2);
      d.keys[kKeyDown] = random.OneIn(2);
    }
    d.keys[kKeyZ] = random.OneIn(20);
    d.keys[kKeyX] = random.OneIn(20);
    d.keys[kKeyC] = random.OneIn(4);
    // Frames of 17 to 317 ms: a 90-second game takes a few hundred frames of test time.
    d.Advance(static_cast<std::int64_t>(random.Next() % 300) * 1'000'000);
    allocationsBefore = allocation_counter::Count();
    return true;
  };

  replay::ReplayRecorder recorder(replay::ReplayRecorder::InMemory{});
  const RulesListening listening(recorder, Hears::kEverySource);
  test_support::CaptureStdout out;
  ASSERT_EQ(RunProgram(&recorder), 0);
  std::printf("[ soak ] %d games, %lld frames, best score %lld\n", gamesFinished,
              static_cast<long long>(frames), static_cast<long long>(bestFinished));
  EXPECT_EQ(failure, "");
  EXPECT_EQ(gamesFinished, kGames);
  EXPECT_GT(bestFinished, 0);
  EXPECT_EQ(playingAllocations, 0);
  EXPECT_EQ(recorder.GamesKept(), kGames);
  EXPECT_FALSE(recorder.LastGame().checkpoints.empty());
  g_mainArmaments.clear();
  g_subArmaments.clear();
}

}  // namespace
