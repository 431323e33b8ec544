// Measures the real program's frame pacing and processor use in the title state, in a real
// window: run it under a display from the folder that holds data/, e.g.
//   tests/desktop/with_xvfb.sh build/bench/frame_pacing
// It wraps the player's device, lets 600 frames be presented, then asks the program to end.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/entry_point.h"
#include "bench/forwarding_device.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/sdl_device.h"

namespace {

constexpr int kFrames = 600;

// Forwards everything to the real device and notes when each frame was presented.
class PacingProbe final : public bench::ForwardingDevice {
 public:
  explicit PacingProbe(std::unique_ptr<platform::Device> inner)
      : ForwardingDevice(std::move(inner)) {
    presents_.reserve(kFrames + 1);
  }

  void Present(const platform::FrameScene& scene, bool rendered) override {
    ForwardingDevice::Present(scene, rendered);
    if (presents_.empty()) cpuAtFirst_ = bench::CpuSeconds();
    presents_.push_back(Counter());
    if (static_cast<int>(presents_.size()) == kFrames + 1) cpuAtLast_ = bench::CpuSeconds();
  }
  bool PumpMessages() override {
    const bool running = ForwardingDevice::PumpMessages();
    return running && static_cast<int>(presents_.size()) <= kFrames;
  }

  void Report() const {
    if (static_cast<int>(presents_.size()) <= kFrames) {
      std::puts("the program ended before 600 frames");
      return;
    }
    std::vector<double> periods;
    for (int i = 1; i <= kFrames; ++i) periods.push_back((presents_[i] - presents_[i - 1]) / 1e6);
    double sum = 0;
    for (double p : periods) sum += p;
    const double wall = (presents_[kFrames] - presents_[0]) / 1e9;
    std::printf("frames: %d\nmean frame period: %.3f ms\nshortest: %.3f ms\nlongest: %.3f ms\n",
                kFrames, sum / kFrames, *std::min_element(periods.begin(), periods.end()),
                *std::max_element(periods.begin(), periods.end()));
    std::printf("processor use while idling in the title state: %.1f %% of one core\n",
                100.0 * (cpuAtLast_ - cpuAtFirst_) / wall);
  }

 private:
  std::vector<std::int64_t> presents_;
  double cpuAtFirst_ = 0;
  double cpuAtLast_ = 0;
};

}  // namespace

int main() {
  auto probe = std::make_unique<PacingProbe>(platform::CreateSdlDevice());
  PacingProbe& report = *probe;
  platform::InstallDevice(std::move(probe));
  const int status = RunProgram();
  report.Report();
  return status == 0 ? 0 : 1;
}
