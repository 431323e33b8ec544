// Play control's share of a frame on the headless device: the overlay's text lines and the
// playfield frame, and the contact scan over a full block pool and armed-block pool.
#include <benchmark/benchmark.h>

#include <memory>

#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "play/overlay.h"
#include "play/player.h"
#include "tests/support/cube_mesh.h"

namespace {

void OverlayAndFrame(benchmark::State& state) {
  platform::InstallHeadlessDevice();
  g_playing = true;
  g_mainArmament = 2;
  g_mainArmamentStock = 1;
  g_subArmament = 3;
  g_subArmamentStock = 2;
  g_score = 123456789;
  g_highScore = 987654321;
  for (auto _ : state) {
    KitClearScreen();
    DrawPlayfieldFrame();
    DrawOverlay(42);
    benchmark::DoNotOptimize(platform::Kit().drawList.texts.data());
  }
  g_playing = false;
}
BENCHMARK(OverlayAndFrame);

// Every block and armed block in flight and none touching the ship: the whole scan, no effect.
void ContactScan(benchmark::State& state) {
  platform::InstallHeadlessDevice();
  const ModelHandle cube = test_support::AddCubeModel(0.1f, ColourF{1, 1, 1, 1});
  g_blocks = std::make_shared<s_ブロック>(cube);
  g_armedBlocks = std::make_shared<s_武装ブロック>(cube);
  int n = 0;
  for (BodyRecord& block : g_blocks->records) {
    block.active = true;
    block.hitPoints = 100;
    block.position = Vector{static_cast<float>(2 * (n % 7 - 3)), 5.0f, 20.0f + 0.6f * n};
    ++n;
  }
  for (BodyRecord& armed : g_armedBlocks->records) {
    armed.active = true;
    armed.hitPoints = 100;
    armed.kind = 1;
    armed.position = Vector{0.0f, 5.0f, 50.0f};
  }
  g_playerBase = Vector{0.0f, 5.0f, 0.0f};
  for (auto _ : state) {
    ResolveContacts();
    benchmark::DoNotOptimize(g_score);
  }
  g_blocks.reset();
  g_armedBlocks.reset();
}
BENCHMARK(ContactScan);

}  // namespace

BENCHMARK_MAIN();
