// The multimedia timer's finest period, held from the device's start to its end. winmm.dll is not
// one of Windows' protected system DLLs, so the program does not import it (Windows would take a
// winmm.dll lying beside the program before any of our code runs): it is loaded here from the
// system folder only.
#include "platform/sdl_gl/timer_resolution.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

namespace platform {

namespace {

struct Winmm {
  decltype(&timeGetDevCaps) getDevCaps = nullptr;
  decltype(&timeBeginPeriod) beginPeriod = nullptr;
  decltype(&timeEndPeriod) endPeriod = nullptr;
};

// Loaded once and kept: SDL uses the same DLL for its own timer.
const Winmm& SystemWinmm() {
  static const Winmm winmm = [] {
    Winmm found;
    const HMODULE module = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return found;
    found.getDevCaps = reinterpret_cast<decltype(&timeGetDevCaps)>(
        reinterpret_cast<void*>(GetProcAddress(module, "timeGetDevCaps")));
    found.beginPeriod = reinterpret_cast<decltype(&timeBeginPeriod)>(
        reinterpret_cast<void*>(GetProcAddress(module, "timeBeginPeriod")));
    found.endPeriod = reinterpret_cast<decltype(&timeEndPeriod)>(
        reinterpret_cast<void*>(GetProcAddress(module, "timeEndPeriod")));
    if (found.getDevCaps == nullptr || found.beginPeriod == nullptr || found.endPeriod == nullptr) {
      return Winmm{};
    }
    return found;
  }();
  return winmm;
}

}  // namespace

FinestTimerResolution::FinestTimerResolution() {
  const Winmm& winmm = SystemWinmm();
  if (winmm.getDevCaps == nullptr) return;
  TIMECAPS caps{};
  if (winmm.getDevCaps(&caps, sizeof caps) != MMSYSERR_NOERROR) return;
  const UINT period = caps.wPeriodMin > 0 ? caps.wPeriodMin : 1;
  if (winmm.beginPeriod(period) == TIMERR_NOERROR) periodMs_ = period;
}

FinestTimerResolution::~FinestTimerResolution() {
  if (periodMs_ != 0) SystemWinmm().endPeriod(periodMs_);
}

}  // namespace platform
