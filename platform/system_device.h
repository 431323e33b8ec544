// The machine without a window: the real clock, sleep and random numbers. It is the device the
// kit starts on (the log's start time is read before the entry point runs), and the base of the
// windowed device. Opening a window on it fails.
#pragma once

#include "platform/device.h"
#include "platform/random.h"

namespace platform {

class SystemDevice : public Device {
 public:
  SystemDevice();

  std::int64_t Counter() override;
  std::int64_t CounterFrequency() override;
  std::int64_t WallNs() override;
  void SleepMs(std::int64_t ms) override;
  std::int32_t Random(std::int32_t n) override;
  RandomState SaveRandom() override { return random_.State(); }
  bool RestoreRandom(const RandomState& state) override { return random_.Restore(state); }

  bool QueryDisplaySize(int* width, int* height) override;
  bool Open(const WindowSettings& settings) override;
  void Close() override {}
  void Present(const FrameScene&, bool) override {}
  bool PumpMessages() override { return false; }
  void ReadKeyboard(std::uint8_t keys[kKeyCount]) override;

  bool PlayMusic(const std::string&) override { return false; }
  void StopMusic() override {}
  void SetMusicVolume(int) override {}

 protected:
  // Seeds the generator from the clock (done at construction and again when a window opens).
  void SeedFromClock();

 private:
  UniformRandom random_;
};

}  // namespace platform
