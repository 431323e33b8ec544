// Frame time of the model renderer for a debris burst of N pieces on the real OpenGL device.
// Needs a display: run it as   tests/desktop/with_xvfb.sh build/bench/render_bench
//
// The burst scene is what a burst of blocks leaves: blocks at y = 5 in the seven lanes across
// z 10 to 100, each bursting into 125 pieces (the block model at scale 4, tumbling) within ±1 of
// the block and falling below it. The field scene adds, drawn first as the game does, the 56
// blocks of a full field (scale 20, one every 2 units of z from 100 down to -10, in random
// lanes), which hide much of the debris behind them. Each frame runs the game's own drawing
// calls (position, rotation, draw per piece; the pieces tumble a step every frame, so no frame
// is the one before it), presents, and reads one pixel back so the software rasteriser has
// finished.
//
// The clear-all scene is the game's heaviest frames: a clear-all taken with a full field bursts
// all 55 blocks in flight at once, from z = 100 down to the camera's own z, into 6,875 fresh
// pieces that have not turned yet; BM_ClearAll shows them 1, 10 and 30 updates after the burst,
// moved and spun as the game moves them (the near ones fill much of the picture, and little of
// them is hidden).
//
// BM_Scene times both scenes at 1,000, 7,000 and 16,000 pieces; BM_Frame times the burst scene
// alone from no pieces up to 16,000. Each mesh's instances go nearest first, as in the game; run
// it again with PUCHIMERAN_DRAW_ORDER=list to compare the draw list's order (the label says
// which order a run used), or with PUCHIMERAN_HIDDEN_INSTANCES=draw to draw the instances a
// software rasteriser would leave out as hidden (left_out counts them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_view.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/random.h"
#include "platform/sdl_gl/renderer_settings.h"
#include "platform/sdl_gl/sdl_device.h"
#include "platform/sdl_gl/sdl_device_probe.h"

namespace {

constexpr int kMaxPieces = 16000;

struct Piece {
  ModelHandle model;
  Vector position;
  Vector rotation;
};

// A piece of the clear-all at its launch: where, how fast and how fast it spins.
struct Launched {
  ModelHandle model;
  Vector position;
  Vector velocity;
  Vector spin;
};

std::vector<Piece> g_pieces;
std::vector<Launched> g_clearAll;
std::vector<Piece> g_fieldBlocks;
int g_frame = 0;

bool StartKit() {
  platform::InstallDevice(platform::CreateSdlDevice());
  game_view::SetClearColour();
  KitSetScreenMode(1920, 1000, 32, 60);
  KitSetWindowClientSize(1920, 1000);
  game_view::SetStretchFilter();
  if (KitInit() == -1) return false;
  // The same scene in every run, so that pictures of two builds compare pixel for pixel.
  platform::Kit().device->RestoreRandom(platform::UniformRandom(1).State());
  KitSetDrawTarget(kKitDrawTargetBackBuffer);
  game_view::SetCameraAndLight();
  return true;
}

float Unit(std::int32_t r) {
  return (static_cast<float>(r) - 128.0f) / 127.0f;
}

// Every burst's pieces in the order a burst launches them: 5 x 5 x 5 per block.
void BuildPieces(ModelHandle block) {
  for (int i = 0; i < kMaxPieces; ++i) {
    const ModelHandle h = KitDuplicateModel(block);
    KitSetModelVisible(h, 1);
    KitSetModelScale(h, Vector{4.0f, 4.0f, 4.0f});
    const int burst = i / 125, cell = i % 125;
    const float laneX = 2.0f * static_cast<float>(KitRandom(6) - 3);
    const float blockZ = 10.0f + 90.0f * static_cast<float>(burst % 128) / 127.0f;
    const float fall = 3.0f * static_cast<float>(KitRandom(255)) / 255.0f;
    Vector at{laneX - 1.0f + 0.4f * static_cast<float>(cell / 25),
              5.0f - 1.0f + 0.4f * static_cast<float>(cell / 5 % 5) - fall,
              blockZ - 1.0f + 0.4f * static_cast<float>(cell % 5)};
    at.x += 0.5f * Unit(KitRandom(255));
    at.z += 0.5f * Unit(KitRandom(255));
    const Vector spin{3.0f * Unit(KitRandom(255)), 3.0f * Unit(KitRandom(255)),
                      3.0f * Unit(KitRandom(255))};
    g_pieces.push_back(Piece{h, at, spin});
  }
}

// A full field: one block launched every ten updates at 0.2 a step, 56 in flight.
void BuildFieldBlocks(ModelHandle block) {
  for (int i = 0; i < 56; ++i) {
    const ModelHandle h = KitDuplicateModel(block);
    KitSetModelVisible(h, 1);
    KitSetModelScale(h, Vector{20.0f, 20.0f, 20.0f});
    const Vector at{2.0f * static_cast<float>(KitRandom(6) - 3), 5.0f,
                    100.0f - 2.0f * static_cast<float>(i)};
    g_fieldBlocks.push_back(Piece{h, at, Vector{0.0f, 0.0f, 0.0f}});
  }
}

float Spread(std::int32_t centre, float factor) {
  return static_cast<float>(KitRandom(255) - centre) / 127.0f * factor;
}

// 55 blocks two apart in random lanes, each burst into 5 x 5 x 5 pieces 0.4 apart, with the
// game's launch speeds (up to 0.2 a step, upward more often than not) and spins (up to 0.02).
void BuildClearAll(ModelHandle block) {
  for (int b = 0; b < 55; ++b) {
    const Vector centre{2.0f * static_cast<float>(KitRandom(6) - 3), 5.0f,
                        100.0f - 2.0f * static_cast<float>(b)};
    for (int cell = 0; cell < 125; ++cell) {
      const ModelHandle h = KitDuplicateModel(block);
      KitSetModelVisible(h, 1);
      KitSetModelScale(h, Vector{4.0f, 4.0f, 4.0f});
      const Vector at{centre.x - 1.0f + 0.4f * static_cast<float>(cell / 25),
                      centre.y - 1.0f + 0.4f * static_cast<float>(cell / 5 % 5),
                      centre.z - 1.0f + 0.4f * static_cast<float>(cell % 5)};
      const Vector velocity{Spread(128, 0.2f), Spread(64, 0.2f), Spread(128, 0.2f)};
      const Vector spin{Spread(128, 0.02f), Spread(128, 0.02f), Spread(128, 0.02f)};
      g_clearAll.push_back(Launched{h, at, velocity, spin});
    }
  }
}

// The clear-all `updates` debris updates after the burst, falling as the game's pieces fall.
void DrawClearAll(int updates) {
  KitClearScreen();
  const float t = static_cast<float>(updates);
  const float fallen = 0.005f * t * (t + 1.0f) / 2.0f;
  for (const Launched& piece : g_clearAll) {
    const Vector at{piece.position.x + piece.velocity.x * t,
                    piece.position.y + piece.velocity.y * t - fallen,
                    piece.position.z + piece.velocity.z * t};
    KitSetModelPosition(piece.model, at);
    KitSetModelRotation(piece.model, Vector{piece.spin.x * t, piece.spin.y * t, piece.spin.z * t});
    KitDrawModel(piece.model);
  }
  KitPresent();
  std::uint8_t pixel[4];
  platform::ReadDrawArea(*platform::Kit().device, 960, 500, 1, 1, pixel);
}

void DrawFrame(int pieces, bool field = false) {
  KitClearScreen();
  if (field) {
    for (const Piece& block : g_fieldBlocks) {
      KitSetModelPosition(block.model, block.position);
      KitDrawModel(block.model);
    }
  }
  const float step = 0.01f * static_cast<float>(++g_frame % 2);
  for (int i = 0; i < pieces; ++i) {
    const Piece& piece = g_pieces[static_cast<std::size_t>(i)];
    KitSetModelPosition(piece.model, piece.position);
    KitSetModelRotation(piece.model,
                        Vector{piece.rotation.x + step, piece.rotation.y, piece.rotation.z});
    KitDrawModel(piece.model);
  }
  KitPresent();
  std::uint8_t pixel[4];
  platform::ReadDrawArea(*platform::Kit().device, 960, 500, 1, 1, pixel);
}

void SavePicture(const std::string& path) {
  std::vector<std::uint8_t> rgba(1920u * 1000u * 4u);
  if (!platform::ReadDrawArea(*platform::Kit().device, 0, 0, 1920, 1000, rgba.data())) return;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n1920 1000\n255\n";
  for (std::size_t i = 0; i < rgba.size(); i += 4) out.write(reinterpret_cast<char*>(&rgba[i]), 3);
}

// The 16,000-piece frames of both scenes and the clear-all 1 and 10 updates on as PPM pictures,
// to look at or to compare two builds' pictures.
void SaveScreenshots(const std::string& folder) {
  for (const int updates : {1, 10}) {
    DrawClearAll(updates);
    SavePicture(folder + "/clear_all_" + std::to_string(updates) + ".ppm");
  }
  for (const bool field : {false, true}) {
    DrawFrame(kMaxPieces, field);
    SavePicture(folder + (field ? "/field_debris_16000.ppm" : "/debris_16000.ppm"));
  }
}

// Processor time of the whole process, the rasteriser's threads included: on a shared machine
// it compares runs better than the wall-clock time, which waits for other programs too.
void RunFrames(benchmark::State& state, int pieces, bool field) {
  DrawFrame(pieces, field);  // warm-up
  const std::clock_t start = std::clock();
  for (auto _ : state) DrawFrame(pieces, field);
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["pieces"] = pieces;
  state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
  // Instances the renderer left out of the last frame as hidden (on a software rasteriser).
  state.counters["left_out"] =
      static_cast<double>(platform::LeftOutInstances(*platform::Kit().device));
}

// The order the renderer draws each mesh's instances in, as PUCHIMERAN_DRAW_ORDER chose it.
const char* DrawOrder() {
  return platform::RendererSettingsFromEnvironment().nearestFirst ? "nearest first"
                                                                  : "draw-list order";
}

void BM_Scene(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  const bool field = state.range(1) != 0;
  RunFrames(state, pieces, field);
  state.SetLabel(std::string(field ? "field + debris, " : "debris, ") + DrawOrder());
}

// Every other frame a step further on, so that no frame is the one before it.
void BM_ClearAll(benchmark::State& state) {
  const int updates = static_cast<int>(state.range(0));
  int frame = 0;
  DrawClearAll(updates);  // warm-up
  const std::clock_t start = std::clock();
  for (auto _ : state) DrawClearAll(updates + (++frame % 2));
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["pieces"] = static_cast<double>(g_clearAll.size());
  state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["left_out"] =
      static_cast<double>(platform::LeftOutInstances(*platform::Kit().device));
}

void BM_Frame(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  RunFrames(state, pieces, false);
}

}  // namespace

// Per piece count, the burst alone and behind a full field.
BENCHMARK(BM_Scene)
    ->ArgNames({"pieces", "field"})
    ->ArgsProduct({{1000, 7000, 16000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

BENCHMARK(BM_ClearAll)
    ->ArgName("updates")
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

BENCHMARK(BM_Frame)
    ->ArgName("pieces")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(7000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string model = argc > 1 ? argv[1] : "data/model/block.mqo";
  if (!StartKit()) {
    std::fprintf(stderr, "render_bench: no OpenGL window (run it under with_xvfb.sh)\n");
    return 1;
  }
  const ModelHandle block = KitLoadModel(model);
  if (block == kNoModel) {
    std::fprintf(stderr, "render_bench: cannot load %s (run from the source folder or name it)\n",
                 model.c_str());
    KitEnd();
    return 1;
  }
  BuildFieldBlocks(block);
  BuildPieces(block);
  BuildClearAll(block);
  if (const char* folder = std::getenv("PUCHIMERAN_SCREENSHOT_DIR")) SaveScreenshots(folder);
  benchmark::RunSpecifiedBenchmarks();
  KitEnd();
  benchmark::Shutdown();
  return 0;
}
