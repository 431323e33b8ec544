/*
 * Converts the platform's performance counter to nanoseconds and, for the game's rules, passes
 * each reading through one program-wide tap that is held but not owned.
 */
#include "app/clock.h"

#include "platform/counter_time.h"
#include "platform/kit.h"

std::int64_t NowNs() {
  return platform::CountsToNs(KitPerformanceCounter(), KitPerformanceFrequency());
}

namespace {

ClockTap* g_rulesClockTap = nullptr;

}  // namespace

ClockTap* RulesClockTap() {
  return g_rulesClockTap;
}

void SetRulesClockTap(ClockTap* tap) {
  g_rulesClockTap = tap;
}

std::int64_t RulesNowNs() {
  const std::int64_t now = NowNs();
  return g_rulesClockTap == nullptr ? now : g_rulesClockTap->Reading(now);
}
