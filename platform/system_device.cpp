/*
 * Time, sleep and random numbers come from the standard library, while the display and window
 * calls fail and no key reads as held.
 */
#include "platform/system_device.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/kit_message.h"

namespace platform {

SystemDevice::SystemDevice() : random_(0) {
  // Replaces the placeholder seed 0; virtual calls made from here reach this class's clocks, even
  // under a derived device.
  SeedFromClock();
}

std::int64_t SystemDevice::Counter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t SystemDevice::CounterFrequency() {
  // Counter counts nanoseconds, so the two must change together: 16,000,000 ticks are 16 ms.
  return 1'000'000'000;
}

std::int64_t SystemDevice::WallNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SystemDevice::SleepMs(std::int64_t ms) {
  // Zero or a negative wait returns at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int32_t SystemDevice::Random(std::int32_t n) {
  return random_.Next(n);
}

void SystemDevice::SeedFromClock() {
  random_.Seed(static_cast<std::uint64_t>(Counter()) ^ (static_cast<std::uint64_t>(WallNs()) << 1));
}

bool SystemDevice::QueryDisplaySize(int* width, int* height) {
  *width = 0;
  *height = 0;
  return false;
}

bool SystemDevice::Open(const WindowSettings&) {
  KitMessage("this build has no window device");
  return false;
}

void SystemDevice::ReadKeyboard(std::uint8_t keys[kKeyCount]) {
  // Clears the whole array, so keys set earlier do not linger.
  std::memset(keys, 0, kKeyCount);
}

}  // namespace platform
