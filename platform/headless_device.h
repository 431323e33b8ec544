// A device for tests and benchmarks: no window, no sound. It records what the kit asked of it and
// lets a test script the keys, the counter, the sleep, the message pump and the random numbers.
// Nothing here allocates once a run is under way.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/random.h"

namespace platform {

class HeadlessDevice : public Device {
 public:
  HeadlessDevice();

  // --- Clock: the counter and the wall clock advance only when a test moves them or the kit
  // sleeps. `counterStepPerRead` moves the counter on every read, for code that loops on it.
  std::int64_t counter = 1'000'000'000'000;
  std::int64_t frequency = 1'000'000'000;
  std::int64_t counterStepPerRead = 0;
  std::int64_t wallNs = 1'700'000'000'000'000'000;
  std::int64_t sleepCount = 0;
  std::function<void(HeadlessDevice&, std::int64_t ms)> onSleep;
  // Moves both clocks on by `ns`.
  void Advance(std::int64_t ns);

  // --- Random numbers: scripted values first (returned as given), then a fixed-seed generator.
  std::vector<std::int32_t> randomScript;
  std::size_t randomNext = 0;
  std::int64_t randomDraws = 0;
  void ScriptRandom(std::vector<std::int32_t> values);
  void SeedRandom(std::uint64_t seed) { random_.Seed(seed); }

  // --- Display and window.
  bool displayAvailable = true;
  int displayWidth = 1920;
  int displayHeight = 1080;
  bool openSucceeds = true;
  bool isOpen = false;
  int closeCount = 0;
  WindowSettings openedWith;

  // --- Frames: keys read by the next ReadKeyboard; hooks run at each present and pump.
  std::array<std::uint8_t, kKeyCount> keys{};
  std::int64_t presentCount = 0;
  std::int64_t pumpCount = 0;
  // Frames rendered ahead of Present (during the pacing wait), the draws each held, and whether
  // the last Present was told its frame was rendered already (it then only shows it).
  std::int64_t renderCount = 0;
  std::size_t renderedDraws = 0;
  bool presentedRendered = false;
  std::function<void(HeadlessDevice&, const FrameScene&)> onPresent;
  // Returns false to end the program; without a hook the pump returns !quitRequested.
  std::function<bool(HeadlessDevice&)> onPump;
  bool quitRequested = false;

  // --- Music.
  bool musicPlaying = false;
  int musicVolume = 255;
  int musicPlays = 0;
  int musicStops = 0;

  std::int64_t Counter() override;
  std::int64_t CounterFrequency() override { return frequency; }
  std::int64_t WallNs() override { return wallNs; }
  void SleepMs(std::int64_t ms) override;
  std::int32_t Random(std::int32_t n) override;
  RandomState SaveRandom() override { return random_.State(); }
  // Also drops what is left of the script: the draws come from the generator alone.
  bool RestoreRandom(const RandomState& state) override;

  bool QueryDisplaySize(int* width, int* height) override;
  bool Open(const WindowSettings& settings) override;
  void Close() override;
  void Render(const FrameScene& scene) override;
  void Present(const FrameScene& scene, bool rendered) override;
  bool PumpMessages() override;
  void ReadKeyboard(std::uint8_t keys[kKeyCount]) override;

  // Plays when the file exists, as a real device would fail on a missing file.
  bool PlayMusic(const std::string& path) override;
  void StopMusic() override;
  void SetMusicVolume(int volume) override { musicVolume = volume; }

 private:
  UniformRandom random_;
};

}  // namespace platform
