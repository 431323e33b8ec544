// Sleeps here end on time without asking: nothing to raise.
#include "platform/sdl_gl/timer_resolution.h"

namespace platform {

FinestTimerResolution::FinestTimerResolution() = default;
FinestTimerResolution::~FinestTimerResolution() = default;

}  // namespace platform
