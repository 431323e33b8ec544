// The heaviest armament load of a playing frame: the front spread shot and the spread bomb with
// every shot in flight, against a full block pool whose blocks never run out of hit points.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "armament/main_armaments.h"
#include "armament/sub_armaments.h"
#include "field/blocks.h"
#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "tests/support/cube_mesh.h"

namespace {

float Lane(std::size_t i) {
  return static_cast<float>(static_cast<int>(i % 7) * 2 - 6);
}

struct Field {
  Field() {
    platform::InstallHeadlessDevice();
    const ModelHandle model = test_support::AddCubeModel(0.1f, ColourF{0.8f, 0.8f, 0.8f, 1.0f});
    g_blocks = std::make_shared<s_ブロック>(model);
    g_playerBase = Vector{0.0f, 5.0f, 0.0f};
    spread = std::make_unique<s_正面拡散弾>(model);
    bombs = std::make_unique<s_拡散投射ボム>(model);
  }
  ~Field() { g_blocks.reset(); }

  // Every block in play across the lanes and the field's depth; every shot in flight, at
  // block height, where it will hit something (a bomb burst costs one more pass).
  void Arm() {
    for (std::size_t i = 0; i < g_blocks->records.size(); ++i) {
      BodyRecord& block = g_blocks->records[i];
      block.active = true;
      block.hitPoints = 1'000'000;
      block.position = Vector{Lane(i), 5.0f, 10.0f + 0.5f * static_cast<float>(i)};
    }
    ArmShots(spread->shots, Vector{0.1f, 0.0f, 0.3f});
    ArmShots(bombs->shots, Vector{0.02f, 0.01f, 0.2f});
    spread->fireCountdown = 10;
    bombs->fireCountdown = 10;
    KitClearScreen();
  }

  static void ArmShots(std::vector<ShotRecord>& shots, Vector velocity) {
    for (std::size_t i = 0; i < shots.size(); ++i) {
      ShotRecord& shot = shots[i];
      shot.active = true;
      shot.position = Vector{Lane(i) + 0.3f, 5.0f, 9.0f + 0.8f * static_cast<float>(i)};
      shot.velocity = velocity;
      KitSetModelVisible(shot.model, 1);
    }
  }

  std::unique_ptr<s_正面拡散弾> spread;
  std::unique_ptr<s_拡散投射ボム> bombs;
};

int Retired(const std::vector<ShotRecord>& shots) {
  int count = 0;
  for (const ShotRecord& shot : shots) count += shot.active ? 0 : 1;
  return count;
}

// How many shots of one armed frame hit something: the load is only heavy if many do.
void CountHits(Field& field, benchmark::State& state) {
  field.Arm();
  field.spread->Update();
  field.bombs->Update();
  state.counters["spread hits"] = Retired(field.spread->shots);
  state.counters["bomb bursts"] = Retired(field.bombs->shots);
}

void BM_SpreadShotAndSpreadBombFrame(benchmark::State& state) {
  Field field;
  CountHits(field, state);
  for (auto _ : state) {
    state.PauseTiming();
    field.Arm();
    state.ResumeTiming();
    field.spread->Update();
    field.bombs->Update();
    field.spread->Draw();
    field.bombs->Draw();
  }
  benchmark::DoNotOptimize(g_blocks->records.data());
}
BENCHMARK(BM_SpreadShotAndSpreadBombFrame)->Unit(benchmark::kMicrosecond);

// The same with the re-arming inside the timing, for a figure free of the pause overhead.
void BM_SpreadShotAndSpreadBombFrameWithRearm(benchmark::State& state) {
  Field field;
  for (auto _ : state) {
    field.Arm();
    field.spread->Update();
    field.bombs->Update();
    field.spread->Draw();
    field.bombs->Draw();
  }
  benchmark::DoNotOptimize(g_blocks->records.data());
}
BENCHMARK(BM_SpreadShotAndSpreadBombFrameWithRearm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
