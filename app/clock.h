// The monotonic clock shared by the log, the frame pacing and the game timer.
#pragma once

#include <cstdint>

// The high-resolution counter in nanoseconds. Its zero point is the counter's own; only
// differences mean anything.
std::int64_t NowNs();

// Sees the clock readings the game's rules take (a game's start, its elapsed time): a replay
// records them, or hands back the recorded ones in their place.
class ClockTap {
 public:
  virtual ~ClockTap() = default;
  // The reading the rules get for the clock's `nowNs`.
  virtual std::int64_t Reading(std::int64_t nowNs) = 0;
};

// The tap the rules' readings go through; nullptr (the default) for none.
void SetRulesClockTap(ClockTap* tap);
ClockTap* RulesClockTap();
// NowNs as the rules see it: through the tap when one is set.
std::int64_t RulesNowNs();
