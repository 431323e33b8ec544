// The system timer's resolution while the game runs. Where the system's timer ticks coarsely
// (Windows: 15.6 ms by default), a 1 ms sleep would last a whole tick and the frame pacing would
// miss its target; the device holds the finest resolution from its start to its end. Systems
// whose sleeps are already fine build timer_resolution_none.cpp.
#pragma once

namespace platform {

class FinestTimerResolution {
 public:
  FinestTimerResolution();   // raises the resolution to its finest
  ~FinestTimerResolution();  // and restores it
  FinestTimerResolution(const FinestTimerResolution&) = delete;
  FinestTimerResolution& operator=(const FinestTimerResolution&) = delete;

  // The period held, in milliseconds (0 when nothing was changed).
  unsigned PeriodMs() const { return periodMs_; }

 private:
  unsigned periodMs_ = 0;
};

}  // namespace platform
