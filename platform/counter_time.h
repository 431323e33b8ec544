// Performance-counter counts as nanoseconds: the kit's pacing wait and the game's clock both read
// the counter this way.
#pragma once

#include <cstdint>

namespace platform {

// Split the count so that the product stays within 64 bits for any realistic uptime.
inline std::int64_t CountsToNs(std::int64_t counts, std::int64_t frequency) {
  return counts / frequency * 1'000'000'000 + counts % frequency * 1'000'000'000 / frequency;
}

}  // namespace platform
