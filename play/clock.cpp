/*
 * Scales the kit's performance counter by its frequency, both read on each call.
 */
#include "play/clock.h"

#include "platform/counter_time.h"
#include "platform/kit.h"

std::int64_t NowNs() {
  return platform::CountsToNs(KitPerformanceCounter(), KitPerformanceFrequency());
}
