// Start-up cost of the model instances: the two loaded models plus the 16,402 duplicates the
// pools and shot pools make (duplicate, hide, scale), on the headless device.
#include <benchmark/benchmark.h>

#include "platform/kit.h"
#include "platform/kit_context.h"
#include "tests/support/cube_mesh.h"

namespace {

void BM_CreateEveryInstanceOfAGame(benchmark::State& state) {
  for (auto _ : state) {
    platform::InstallHeadlessDevice();
    const ModelHandle block = test_support::AddCubeModel(0.1f, {0.7f, 0.8f, 0.9f, 1.0f});
    test_support::AddCubeModel(1.0f, {1, 1, 1, 1});
    for (int i = 0; i < 16402; ++i) {
      const ModelHandle h = KitDuplicateModel(block);
      KitSetModelVisible(h, 0);
      KitSetModelScale(h, Vector{4.0f, 4.0f, 4.0f});
    }
    benchmark::DoNotOptimize(platform::Kit().models.InstanceCount());
  }
}
BENCHMARK(BM_CreateEveryInstanceOfAGame)->Unit(benchmark::kMillisecond);

// A frame's model calls for 16,000 debris pieces: position, rotation, draw (the snapshot).
void BM_DrawCallsFor16000Pieces(benchmark::State& state) {
  platform::InstallHeadlessDevice();
  const ModelHandle block = test_support::AddCubeModel(0.1f, {0.7f, 0.8f, 0.9f, 1.0f});
  for (int i = 0; i < 16000; ++i) KitDuplicateModel(block);
  for (auto _ : state) {
    KitClearScreen();
    for (ModelHandle h = 1; h <= 16000; ++h) {
      KitSetModelPosition(h, Vector{1.0f, 5.0f, 50.0f});
      KitSetModelRotation(h, Vector{0.1f, 0.2f, 0.3f});
      KitDrawModel(h);
    }
    benchmark::DoNotOptimize(platform::Kit().drawList.models.size());
  }
}
BENCHMARK(BM_DrawCallsFor16000Pieces)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
