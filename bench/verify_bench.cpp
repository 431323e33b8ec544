// Verifying a replay, as --verify-replay does: the committed scripted game (90 seconds, a digest
// every second) played headless from start to end. Its budget is 0.3 s a verification on this
// machine's build (docs/testing.md); the debris pool's 16,000 records and their kit calls in
// every frame are most of it. Run from the source folder, or name a replay:
//   build/bench/verify_bench [--benchmark_...] [replay file]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "app/replay/verify.h"

namespace {

std::string g_replay = "tests/data/replays/scripted.replay";

void VerifyReplay(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = replay::VerifyReplay(g_replay, out, err);
    if (status != replay::kVerified) {
      state.SkipWithError(("the replay did not verify: " + err.str()).c_str());
      return;
    }
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(VerifyReplay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 2) {
    std::cerr << "usage: verify_bench [--benchmark_...] [replay file]\n";
    return 2;
  }
  if (argc == 2) g_replay = argv[1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
