// The monotonic clock shared by the log, the frame pacing and the game timer.
#pragma once

#include <cstdint>

// The high-resolution counter in nanoseconds. Its zero point is the counter's own; only
// differences mean anything.
std::int64_t NowNs();
