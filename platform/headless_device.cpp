/*
 * Answers each device call from public fields that a test sets beforehand, and leaves counts for
 * it to read afterwards. Advance moves both clocks, and SleepMs goes through it, so a sleep
 * returns without waiting. The hooks run after the counts are updated and receive the device
 * itself, so they can change keys, clocks or the quit flag in mid-run.
 */
#include "platform/headless_device.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/utf8_path.h"

namespace platform {

HeadlessDevice::HeadlessDevice() : random_(20261216) {}

void HeadlessDevice::Advance(std::int64_t ns) {
  // Saturates at the largest value, so a test may start the clock right below it.
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
  // Whole microseconds and the remainder are converted separately: at 1 GHz, ns * frequency in one
  // product would overflow after about 9.2 seconds. For 1,500 ns that gives 1,000 + 500 counts.
  const std::int64_t counts =
      ns / 1000 * frequency / 1'000'000 + (ns % 1000) * frequency / 1'000'000'000;
  counter = counter > kLatest - counts ? kLatest : counter + counts;
  wallNs = wallNs > kLatest - ns ? kLatest : wallNs + ns;
}

std::int64_t HeadlessDevice::Counter() {
  // The step applies after the read, so the first read returns exactly what the test set.
  const std::int64_t value = counter;
  counter += counterStepPerRead;
  return value;
}

void HeadlessDevice::SleepMs(std::int64_t ms) {
  ++sleepCount;
  Advance(ms * 1'000'000);
  if (onSleep) onSleep(*this, ms);
}

void HeadlessDevice::ScriptRandom(std::vector<std::int32_t> values) {
  randomScript = std::move(values);
  randomNext = 0;
}

std::int32_t HeadlessDevice::Random(std::int32_t n) {
  ++randomDraws;
  // A scripted value is not checked against n, so a script can return numbers outside 0..n.
  if (randomNext < randomScript.size()) return randomScript[randomNext++];
  return random_.Next(n);
}

bool HeadlessDevice::RestoreRandom(const RandomState& state) {
  // A refused state returns here, before the script is touched.
  if (!random_.Restore(state)) return false;
  randomScript.clear();
  randomNext = 0;
  return true;
}

bool HeadlessDevice::QueryDisplaySize(int* width, int* height) {
  *width = displayAvailable ? displayWidth : 0;
  *height = displayAvailable ? displayHeight : 0;
  return displayAvailable;
}

bool HeadlessDevice::Open(const WindowSettings& settings) {
  openedWith = settings;
  isOpen = displayAvailable && openSucceeds;
  return isOpen;
}

void HeadlessDevice::Close() {
  ++closeCount;
  isOpen = false;
  StopMusic();
}

void HeadlessDevice::Render(const FrameScene& scene) {
  ++renderCount;
  renderedDraws = scene.drawList->Count();
}

void HeadlessDevice::Present(const FrameScene& scene, bool rendered) {
  ++presentCount;
  presentedRendered = rendered;
  if (onPresent) onPresent(*this, scene);
}

bool HeadlessDevice::PumpMessages() {
  ++pumpCount;
  if (onPump) return onPump(*this);
  return !quitRequested;
}

void HeadlessDevice::ReadKeyboard(std::uint8_t out[kKeyCount]) {
  std::memcpy(out, keys.data(), kKeyCount);
}

bool HeadlessDevice::PlayMusic(const std::string& path) {
  // With the error_code overload a failed lookup counts as a missing file instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathFromUtf8(path), error)) return false;
  musicPlaying = true;
  ++musicPlays;
  return true;
}

void HeadlessDevice::StopMusic() {
  // Only a playing track counts, so KitEnd, which stops the music and then closes, adds one stop
  // at most.
  if (musicPlaying) ++musicStops;
  musicPlaying = false;
}

}  // namespace platform
