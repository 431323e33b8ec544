// Frame times of a real game in the real window: plays a recorded game (by default the window
// replay of the tests, a whole 90-second game) at its recorded pace and reports how long each
// frame kept the processor busy, i.e. its period less the time it slept in the pacing wait.
// A frame busy for more than 16.7 ms slows the game down. Run it under a display from the
// folder that holds data/, e.g.
//   tests/desktop/with_xvfb.sh build/bench/game_frames [replay file]
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/entry_point.h"
#include "app/replay/playback.h"
#include "app/replay/replay_file.h"
#include "bench/forwarding_device.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/sdl_device.h"
#include "platform/sdl_gl/sdl_device_probe.h"
#include "play/clock.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

struct Frame {
  double periodMs = 0;  // from the present before to this one
  double sleptMs = 0;   // asleep in between
  double cpuMs = 0;     // processor time of every thread in between
  // Handing the frame to OpenGL (the render call); a software rasteriser makes it wait whenever
  // its threads fall behind. Then presenting it, which waits for them to finish.
  double renderMs = 0;
  double presentMs = 0;
  std::size_t models = 0;
  std::size_t leftOut = 0;  // instances the renderer left out as hidden
};

// Forwards everything to the real device, timing the presents and the sleeps between them; ends
// the program once the replay has been shown.
class FrameProbe final : public bench::ForwardingDevice {
 public:
  FrameProbe(std::unique_ptr<platform::Device> inner, const replay::ReplayPlayback& playback)
      : ForwardingDevice(std::move(inner)), playback_(playback) {
    frames_.reserve(6000);
  }

  void SleepMs(std::int64_t ms) override {
    const std::int64_t start = NowNs();
    ForwardingDevice::SleepMs(ms);
    sleptNs_ += NowNs() - start;
  }
  void Render(const platform::FrameScene& scene) override {
    models_ = scene.drawList != nullptr ? scene.drawList->models.size() : 0;
    const std::int64_t start = NowNs();
    ForwardingDevice::Render(scene);
    renderNs_ = NowNs() - start;
    leftOut_ = platform::LeftOutInstances(Inner());
  }
  void Present(const platform::FrameScene& scene, bool rendered) override {
    if (!rendered) models_ = scene.drawList != nullptr ? scene.drawList->models.size() : 0;
    const std::int64_t start = NowNs();
    ForwardingDevice::Present(scene, rendered);
    const std::int64_t now = NowNs();
    const double cpu = bench::CpuSeconds();
    if (lastPresentNs_ != 0 && playing_) {
      frames_.push_back(Frame{(now - lastPresentNs_) / 1e6, sleptNs_ / 1e6, (cpu - lastCpu_) * 1e3,
                              renderNs_ / 1e6, (now - start) / 1e6, models_, leftOut_});
    }
    renderNs_ = 0;
    leftOut_ = 0;
    lastPresentNs_ = now;
    lastCpu_ = cpu;
    sleptNs_ = 0;
    // The frames of the replay only: the first one shown starts the count.
    playing_ = !playback_.Finished();
  }
  bool PumpMessages() override {
    const bool running = ForwardingDevice::PumpMessages();
    return running && !(lastPresentNs_ != 0 && playback_.Finished());
  }

  const std::vector<Frame>& Frames() const { return frames_; }

 private:
  const replay::ReplayPlayback& playback_;
  std::vector<Frame> frames_;
  std::int64_t lastPresentNs_ = 0;
  std::int64_t sleptNs_ = 0;
  double lastCpu_ = 0;
  std::size_t models_ = 0;
  std::int64_t renderNs_ = 0;
  std::size_t leftOut_ = 0;
  bool playing_ = false;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at =
      static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

void PrintRow(const char* what, const std::vector<double>& values) {
  std::printf("%-34s %8.2f %8.2f %8.2f %8.2f\n", what, Percentile(values, 50),
              Percentile(values, 95), Percentile(values, 99),
              values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()));
}

void Report(const std::vector<Frame>& frames) {
  std::vector<double> busy, period, cpu, busyHeavy, renderHeavy, presentHeavy, leftOutHeavy;
  std::size_t over = 0, most = 0;
  for (const Frame& f : frames) {
    const double b = std::max(0.0, f.periodMs - f.sleptMs);
    busy.push_back(b);
    period.push_back(f.periodMs);
    cpu.push_back(f.cpuMs);
    if (f.models >= 5000) {
      busyHeavy.push_back(b);
      renderHeavy.push_back(f.renderMs);
      presentHeavy.push_back(f.presentMs);
      leftOutHeavy.push_back(static_cast<double>(f.leftOut));
    }
    if (b > kBudgetMs) ++over;
    most = std::max(most, f.models);
  }
  std::printf("frames: %zu, most models drawn in one: %zu, busy over 16.7 ms: %zu\n", frames.size(),
              most, over);
  std::printf("%-34s %8s %8s %8s %8s\n", "ms per frame", "median", "95th", "99th", "most");
  PrintRow("busy (period less sleep)", busy);
  PrintRow("period (present to present)", period);
  PrintRow("processor, all threads", cpu);
  char heavy[64];
  std::snprintf(heavy, sizeof heavy, "busy, 5,000 models or more (%zu)", busyHeavy.size());
  PrintRow(heavy, busyHeavy);
  PrintRow("  of which handing to OpenGL", renderHeavy);
  PrintRow("  of which presenting", presentHeavy);
  PrintRow("  instances left out as hidden", leftOutHeavy);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : "tests/data/replays/window.replay";
  replay::ReplayData data;
  std::string error;
  if (!replay::LoadReplayFile(file, &data, &error)) {
    std::fprintf(stderr, "game_frames: %s\n", error.c_str());
    return 1;
  }
  replay::ReplayPlayback playback(std::move(data), replay::OnMismatch::kPlayOn);
  auto probe = std::make_unique<FrameProbe>(platform::CreateSdlDevice(), playback);
  FrameProbe& frames = *probe;
  platform::InstallDevice(std::move(probe));
  const int status = RunProgram(&playback);
  Report(frames.Frames());
  return status == 0 ? 0 : 1;
}
