// A replay viewer's jump 10 s back in the committed scripted game, as the window's viewer makes
// it (the world built with the game's models, the frames' model draws left out): back to the
// state it kept on the way at or before the frame it goes to, and the frames from there played
// again without being drawn. At 80 s a state kept at 70 s is right there; at 79.9 s the nearest
// is the one at 60 s, 9.9 s of frames before the target, the longest way a jump back takes. The
// goal is 0.3 s on the desktop. For comparison, and as the rate the rules reach playing ahead of
// the picture (as at 16x): the same jump played again from the replay's start state. Run from
// the source folder, or name a replay:
//   build/bench/viewer_jump_bench [--benchmark_...] [replay file]
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/replay/playback.h"
#include "app/replay/replay_file.h"
#include "app/replay/replay_shell.h"
#include "app/replay/replay_viewer.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"

namespace {

std::string g_replay = "tests/data/replays/scripted.replay";
constexpr std::size_t kFramesPerSecond = 60;

// The headless device with the game's world; the replay read, or the reason it cannot be.
bool SetUp(benchmark::State& state, ModelHandle* player, replay::ReplayData* data) {
  platform::InstallHeadlessDevice();
  KitSetScreenMode(640, 480, 32, 60);
  KitInit();
  ResetGameState();
  *player = BuildWorld();
  std::string error;
  if (!replay::LoadReplayFile(g_replay, data, &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

void TearDown() {
  ClearWorld();
  KitEnd();
}

// The viewer's jump back from `tenths` of a second into the game, paused (so only the jump runs).
void ViewerJumpBack(benchmark::State& state) {
  ModelHandle player = kNoModel;
  replay::ReplayData data;
  if (!SetUp(state, &player, &data)) return;
  {
    replay::ReplayShell shell;
    replay::ReplayViewer viewer(shell, shell);
    shell.Show(
        std::make_unique<replay::ReplayPlayback>(std::move(data), replay::OnMismatch::kPlayOn));
    shell.LoopStarting();
    viewer.RunFrames(player);  // the first frame, at the replay's own pace
    viewer.Command(replay::ViewerCommand::kPause);
    viewer.RunFrames(player);
    const double at =
        static_cast<double>(state.range(0)) * 1e8 / static_cast<double>(viewer.LengthNs());
    viewer.JumpTo(at);  // played unseen, keeping the states on the way
    viewer.RunFrames(player);
    for (auto _ : state) {
      viewer.Command(replay::ViewerCommand::kBack);
      viewer.RunFrames(player);
      state.PauseTiming();
      viewer.JumpTo(at);
      viewer.RunFrames(player);
      state.ResumeTiming();
    }
    state.counters["states kept"] = static_cast<double>(viewer.Snapshots().Count());
  }
  TearDown();
}
BENCHMARK(ViewerJumpBack)->Arg(800)->Arg(799)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void PlayUnseen(replay::ReplayPlayback& playback, ModelHandle player, std::size_t upTo) {
  KitSetFramesShown(0);
  while (!playback.Finished() && playback.NextFrame() < upTo) RunGameFrame(player, &playback);
  KitSetFramesShown(1);
}

// The start state put back at 80 s and 70 s of frames played again unseen.
void JumpBackFromTheStart(benchmark::State& state) {
  ModelHandle player = kNoModel;
  replay::ReplayData data;
  if (!SetUp(state, &player, &data)) return;
  {
    replay::ReplayPlayback playback(std::move(data), replay::OnMismatch::kPlayOn);
    std::string error;
    if (!playback.Begin(&error)) {
      state.SkipWithError(error.c_str());
      TearDown();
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
  }
  TearDown();
}
BENCHMARK(JumpBackFromTheStart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
