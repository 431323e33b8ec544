// One playing frame of the three field pools on the headless device, with the block pool full of
// flying blocks and the debris pool full of falling pieces. Updates and drawing are measured
// apart; the late-game case (every piece free and below the field) and a clear-all frame
// (every flying block bursting at once) are measured too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "field/field_pools.h"
#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "tests/support/cube_mesh.h"

namespace {

struct Snapshot {
  std::vector<BodyRecord> blocks;
  std::vector<BodyRecord> debris;
  std::vector<BodyRecord> armed;
};

void Show(BodyRecord& record) {
  record.active = true;
  KitSetModelVisible(record.model, 1);
}

// Full pools in mid-flight; pieces live at least 57 updates, so the state holds for 50 frames.
Snapshot BuildFullField() {
  platform::InstallHeadlessDevice();
  const ModelHandle cube = test_support::AddCubeModel(0.1f, ColourF{0.5f, 0.5f, 0.5f, 1.0f});
  BuildFieldPools(cube);

  std::int32_t n = 0;
  for (BodyRecord& block : g_blocks->records) {
    Show(block);
    block.position = Vector{static_cast<float>(2 * (n % 7 - 3)), 5.0f, 30.0f + 0.5f * n};
    ++n;
  }
  for (BodyRecord& piece : g_debris->records) {
    Show(piece);
    const float r = static_cast<float>(KitRandom(255) - 128) / 127.0f;
    piece.position = Vector{r * 6.0f, 5.0f, 40.0f + r * 30.0f};
    piece.velocity = Vector{r * 0.2f, 0.1f + r * 0.1f, -r * 0.2f};
    piece.angularVelocity = Vector{r * 0.02f, -r * 0.02f, r * 0.01f};
  }
  for (std::size_t i = 0; i < 6; ++i) {
    BodyRecord& armed = g_armedBlocks->records[i];
    Show(armed);
    armed.position = Vector{0.0f, 5.0f, 20.0f + 10.0f * static_cast<float>(i)};
    armed.angularVelocity = Vector{0.01f, 0.01f, -0.01f};
  }
  KitClearScreen();  // reserves the draw list's room
  return Snapshot{g_blocks->records, g_debris->records, g_armedBlocks->records};
}

// Puts the pools back; assigning into vectors of the same size allocates nothing.
void Restore(const Snapshot& snapshot) {
  g_blocks->records = snapshot.blocks;
  g_debris->records = snapshot.debris;
  g_armedBlocks->records = snapshot.armed;
  for (const std::vector<BodyRecord>* pool :
       {&snapshot.blocks, &snapshot.debris, &snapshot.armed}) {
    for (const BodyRecord& record : *pool) KitSetModelVisible(record.model, record.active ? 1 : 0);
  }
}

void UpdatePools() {
  g_blocks->Update();
  g_debris->Update();
  g_armedBlocks->Update();
}

void DrawPools() {
  KitClearScreen();
  g_blocks->Draw();
  g_debris->Draw();
  g_armedBlocks->Draw();
}

void BM_FullFieldUpdates(benchmark::State& state) {
  const Snapshot snapshot = BuildFullField();
  int frames = 0;
  for (auto _ : state) {
    if (++frames == 50) {
      state.PauseTiming();
      Restore(snapshot);
      frames = 0;
      state.ResumeTiming();
    }
    UpdatePools();
  }
}
BENCHMARK(BM_FullFieldUpdates)->Unit(benchmark::kMicrosecond);

void BM_FullFieldDraws(benchmark::State& state) {
  BuildFullField();
  for (auto _ : state) {
    DrawPools();
    benchmark::DoNotOptimize(platform::Kit().drawList.models.data());
  }
  state.counters["models"] = static_cast<double>(platform::Kit().drawList.models.size());
}
BENCHMARK(BM_FullFieldDraws)->Unit(benchmark::kMicrosecond);

// Late in a game most pieces are free and far below the field: each is hidden again every
// update.
void BM_LateGameUpdates(benchmark::State& state) {
  BuildFullField();
  for (BodyRecord& piece : g_debris->records) {
    piece.active = false;
    piece.position.y = -500.0f;
    KitSetModelVisible(piece.model, 0);
  }
  for (auto _ : state) UpdatePools();
}
BENCHMARK(BM_LateGameUpdates)->Unit(benchmark::kMicrosecond);

// A clear-all frame: 56 blocks in flight (the most play allows) burst at once into an empty
// debris pool, 7,000 pieces.
void BM_ClearAllFrame(benchmark::State& state) {
  BuildFullField();
  for (std::size_t i = 0; i < g_blocks->records.size(); ++i) g_blocks->records[i].active = i < 56;
  for (BodyRecord& piece : g_debris->records) piece.active = false;
  const Snapshot snapshot{g_blocks->records, g_debris->records, g_armedBlocks->records};
  for (auto _ : state) {
    state.PauseTiming();
    Restore(snapshot);
    for (BodyRecord& block : g_blocks->records) block.hitPoints = 0;
    state.ResumeTiming();
    UpdatePools();
  }
  g_score = 0;
}
BENCHMARK(BM_ClearAllFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
