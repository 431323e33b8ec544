#include "tests/support/crafted_replays.h"

#include <utility>

#include "app/frame_loop.h"
#include "app/replay/world_state.h"
#include "app/version.h"
#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "platform/kit.h"
#include "play/game_rules.h"
#include "play/game_state.h"
#include "play/rules_input.h"

namespace test_support {

namespace {

constexpr std::int64_t kFrameNs = 16'666'666;
constexpr std::int64_t kFirstReadingNs = 1'000'000'000'000;

// The rules' source for a crafted game: no key held, and a reading 1/60 s after the last,
// each kept.
class PacedClock final : public FrameObserver, public RulesSource {
 public:
  RulesSource* Source() override { return this; }
  void StepsDone() override {}
  void TakeKeys(KeySnapshot& keys) override { keys.fill(0); }
  std::int64_t TakeReading(std::int64_t) override {
    readings.push_back(kFirstReadingNs + kFrameNs * static_cast<std::int64_t>(readings.size()));
    return readings.back();
  }
  std::vector<std::int64_t> readings;
};

void SetGameUnderWay(const GameUnderWay& game) {
  g_playing = true;
  g_lives = 3;
  g_score = 1234;
  g_playerBase = Vector{0.0f, 5.0f, 0.0f};
  g_playerOffsetX = 0.0f;
  g_playerOffsetZ = 0.0f;
  g_mainArmament = game.mainArmament;
  g_mainArmamentStock = game.mainArmamentStock;
  g_subArmament = game.subArmament;
  g_subArmamentStock = game.subArmamentStock;
  // The game's last `frames` frames: it ends at the reading of the last.
  g_gameStartNs = kFirstReadingNs + kFrameNs * (game.frames - 1) - kGameSeconds * 1'000'000'000;
  for (const auto& list : {&g_mainArmaments, &g_subArmaments}) {
    for (const auto& armament : *list) armament->fireCountdown = 0;
  }
  g_blocks->spawnCountdown = 1;
  g_armedBlocks->spawnCountdown = 1;
  // Blocks right ahead, in the ship's lane and those beside it, where every armament reaches.
  for (int i = 0; i < 9; ++i) {
    BodyRecord& block = g_blocks->records[static_cast<std::size_t>(i)];
    block.active = true;
    block.hitPoints = 100;
    block.position = Vector{static_cast<float>(2 * (i % 3) - 2), 5.0f, 4.0f + 6.0f * (i / 3)};
    KitSetModelVisible(block.model, 1);
  }
  BodyRecord& armed = g_armedBlocks->records[0];
  armed.active = true;
  armed.hitPoints = 100;
  armed.kind = game.armedKind;
  armed.position = Vector{0.0f, 5.0f, 0.0f};
  KitSetModelVisible(armed.model, 1);
}

}  // namespace

replay::ReplayData CraftGame(const GameUnderWay& game) {
  SetGameUnderWay(game);
  replay::ReplayData replay;
  replay.gameVersion = kGameVersion;
  replay.recordedAt = 1'800'000'000;
  replay.startState = replay::SaveWorld();
  PacedClock clock;
  for (int frame = 0; frame < game.frames; ++frame) {
    RunGameFrame(kNoModel, &clock);
    replay.frames.push_back(0);
    if ((frame + 1) % 60 == 0 || frame + 1 == game.frames) {
      replay.checkpoints.push_back(
          replay::Checkpoint{static_cast<std::uint32_t>(frame), replay::DigestWorld()});
    }
  }
  UseRulesSource(nullptr);
  replay.readings = std::move(clock.readings);
  replay.finalScore = g_score;
  return replay;
}

replay::ReplayData ChangeStartState(replay::ReplayData replay,
                                    const std::function<void()>& change) {
  std::string error;
  replay::RestoreWorld(replay.startState, &error);  // a state the game reaches
  change();
  replay.startState = replay::SaveWorld();
  return replay;
}

replay::ReplayData WithArmedKind(replay::ReplayData replay, std::int32_t kind) {
  return ChangeStartState(std::move(replay), [kind] { g_armedBlocks->records[0].kind = kind; });
}

std::vector<std::pair<std::string, replay::ReplayData>> FuzzSeeds() {
  std::vector<std::pair<std::string, replay::ReplayData>> seeds;
  const std::int32_t kinds[] = {1, 2, 3, 11, 12, 13, 21};
  int i = 0;
  for (const std::int32_t kind : kinds) {
    GameUnderWay game;
    game.armedKind = kind;
    game.mainArmament = 1 + i % 3;
    game.mainArmamentStock = 1 + (i + 1) % 3;
    game.subArmament = 1 + i % 3;
    game.subArmamentStock = 1 + (i + 2) % 3;
    game.frames = 8;
    seeds.emplace_back("under-way-kind-" + std::to_string(kind), CraftGame(game));
    ++i;
  }
  GameUnderWay first;  // the armaments a game starts with, nothing yet in stock
  first.mainArmament = first.mainArmamentStock = first.subArmament = first.subArmamentStock = 0;
  first.armedKind = 12;
  first.frames = 8;
  seeds.emplace_back("under-way-first-armaments", CraftGame(first));
  return seeds;
}

}  // namespace test_support
