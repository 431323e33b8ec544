#include "platform/counter_time.h"
#include "platform/kit.h"
#include "platform/kit_context.h"

std::int64_t KitPerformanceCounter() {
  return platform::Kit().device->Counter();
}

std::int64_t KitPerformanceFrequency() {
  return platform::Kit().device->CounterFrequency();
}

void KitSleepNs(std::int64_t ns) {
  platform::Device& device = *platform::Kit().device;
  // The target is set on the wall clock; each operating-system sleep covers the time left,
  // rounded up to a whole millisecond, until the wall clock has reached the target. The wall
  // clock may be set back while the game waits, so the monotonic counter ends the wait too once
  // `ns` have passed on it, and no sleep is longer than what the counter says is left.
  const std::int64_t target = device.WallNs() + ns;
  const std::int64_t frequency = device.CounterFrequency();
  const std::int64_t start = device.Counter();
  // A sleep in a frame is the pacing wait after everything has been drawn: the device renders
  // the frame now, in time the frame would otherwise spend idle, so that rendering counts
  // against the frame's budget as drawing does. The target above is unchanged by it. Whatever
  // is drawn after such a sleep has the frame rendered again when it is shown.
  platform::RenderFrameOnce();
  for (;;) {
    const std::int64_t wallLeft = target - device.WallNs();
    const std::int64_t counterLeft = ns - platform::CountsToNs(device.Counter() - start, frequency);
    const std::int64_t left = wallLeft < counterLeft ? wallLeft : counterLeft;
    if (left <= 0) return;
    device.SleepMs((left + 999'999) / 1'000'000);
  }
}
