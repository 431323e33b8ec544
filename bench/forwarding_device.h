// What the benchmarks that time the real window share: a device that hands every call to the
// player's own (a probe derives from it and overrides the calls it watches), and the process's
// processor time.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/device.h"

namespace bench {

// Processor time of every thread of the process so far, in seconds.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

class ForwardingDevice : public platform::Device {
 public:
  explicit ForwardingDevice(std::unique_ptr<platform::Device> inner) : inner_(std::move(inner)) {}

  std::int64_t Counter() override { return inner_->Counter(); }
  std::int64_t CounterFrequency() override { return inner_->CounterFrequency(); }
  std::int64_t WallNs() override { return inner_->WallNs(); }
  void SleepMs(std::int64_t ms) override { inner_->SleepMs(ms); }
  std::int32_t Random(std::int32_t n) override { return inner_->Random(n); }
  platform::RandomState SaveRandom() override { return inner_->SaveRandom(); }
  bool RestoreRandom(const platform::RandomState& state) override {
    return inner_->RestoreRandom(state);
  }
  bool QueryDisplaySize(int* w, int* h) override { return inner_->QueryDisplaySize(w, h); }
  bool Open(const platform::WindowSettings& s) override { return inner_->Open(s); }
  void Close() override { inner_->Close(); }
  void Render(const platform::FrameScene& scene) override { inner_->Render(scene); }
  void Present(const platform::FrameScene& scene, bool rendered) override {
    inner_->Present(scene, rendered);
  }
  bool PumpMessages() override { return inner_->PumpMessages(); }
  void ReadKeyboard(std::uint8_t keys[kKeyCount]) override { inner_->ReadKeyboard(keys); }
  bool PlayMusic(const std::string& path) override { return inner_->PlayMusic(path); }
  void StopMusic() override { inner_->StopMusic(); }
  void SetMusicVolume(int volume) override { inner_->SetMusicVolume(volume); }

  platform::Device& Inner() { return *inner_; }

 private:
  std::unique_ptr<platform::Device> inner_;
};

}  // namespace bench
