// A replay viewer's jump 10 s back at 80 s into the committed scripted game: the start state put
// back and 70 s of frames played again without being drawn, as the window's viewer does it (the
// world built with the game's models, the frames' model draws left out). Its goal is 0.3 s on
// the desktop. Also the rate the rules reach playing ahead of the picture, as at 16x. Run from
// the source folder, or name a replay:
//   build/bench/viewer_jump_bench [--benchmark_...] [replay file]
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/replay/playback.h"
#include "app/replay/replay_file.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"

namespace {

std::string g_replay = "tests/data/replays/scripted.replay";
constexpr std::size_t kFramesPerSecond = 60;

void PlayUnseen(replay::ReplayPlayback& playback, ModelHandle player, std::size_t upTo) {
  KitSetFramesShown(0);
  while (!playback.Finished() && playback.NextFrame() < upTo) RunGameFrame(player, &playback);
  KitSetFramesShown(1);
}

void JumpBackAtEightySeconds(benchmark::State& state) {
  platform::InstallHeadlessDevice();
  KitSetScreenMode(640, 480, 32, 60);
  KitInit();
  ResetGameState();
  const ModelHandle player = BuildWorld();
  replay::ReplayData data;
  std::string error;
  if (!replay::LoadReplayFile(g_replay, &data, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  replay::ReplayPlayback playback(std::move(data), replay::OnMismatch::kPlayOn);
  if (!playback.Begin(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  PlayUnseen(playback, player, 80 * kFramesPerSecond);
  for (auto _ : state) {
    playback.Rewind(&error);
    PlayUnseen(playback, player, 70 * kFramesPerSecond);
    state.PauseTiming();
    PlayUnseen(playback, player, 80 * kFramesPerSecond);
    state.ResumeTiming();
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(70 * kFramesPerSecond),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  ClearWorld();
  KitEnd();
}
BENCHMARK(JumpBackAtEightySeconds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 2) {
    std::cerr << "usage: viewer_jump_bench [--benchmark_...] [replay file]\n";
    return 2;
  }
  if (argc == 2) g_replay = argv[1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
