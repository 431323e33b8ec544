// The pace check against the verification it is part of: both on the committed daily replay
// (90 seconds, 5,296 frames). The check should be lost in the noise of playing the game.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/replay/pacing.h"
#include "app/replay/replay_file.h"
#include "app/replay/verify.h"

namespace {

const std::filesystem::path kDailyReplay =
    std::filesystem::path(PUCHIMERAN_SOURCE_DIR) / "tests/data/replays/daily.replay";

void PaceCheck(benchmark::State& state) {
  replay::ReplayData data;
  std::string error;
  if (!replay::LoadReplayFile(kDailyReplay, &data, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    const replay::Pace pace = replay::CheckPace(data);
    benchmark::DoNotOptimize(pace.paced);
  }
}
BENCHMARK(PaceCheck);

void WholeVerification(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    if (replay::VerifyReplay(kDailyReplay, out, err) != replay::kVerified) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
}
BENCHMARK(WholeVerification)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
