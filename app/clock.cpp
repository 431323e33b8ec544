#include "app/clock.h"

#include "platform/kit.h"

std::int64_t NowNs() {
  const std::int64_t count = KitPerformanceCounter();
  const std::int64_t frequency = KitPerformanceFrequency();
  // Split the count so that the product stays within 64 bits for any realistic uptime.
  return count / frequency * 1'000'000'000 + count % frequency * 1'000'000'000 / frequency;
}
