// The multimedia timer's finest period, held from the device's start to its end.
#include "platform/sdl_gl/timer_resolution.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

namespace platform {

FinestTimerResolution::FinestTimerResolution() {
  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof caps) != MMSYSERR_NOERROR) return;
  const UINT period = caps.wPeriodMin > 0 ? caps.wPeriodMin : 1;
  if (timeBeginPeriod(period) == TIMERR_NOERROR) periodMs_ = period;
}

FinestTimerResolution::~FinestTimerResolution() {
  if (periodMs_ != 0) timeEndPeriod(periodMs_);
}

}  // namespace platform
