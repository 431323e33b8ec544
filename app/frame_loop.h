// The program's only loop: one frame per pass, paced to 16,666 microseconds.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kit_types.h"

// The keyboard as read at the top of the current frame, by scan code; 1 = held.
extern std::array<std::uint8_t, kKeyCount> keySnapshot;

// Runs frames until the message pump reports that the program must end.
void RunFrameLoop(ModelHandle playerModel);

// Waits until 16,666 microseconds after frameStartNs by the NowNs clock; returns at once when
// that time has already passed. Sleeps, never spins, and never returns early.
void WaitForFrameEnd(std::int64_t frameStartNs);

// True when the key's byte in the snapshot is exactly 1.
inline bool KeyHeld(std::uint8_t scanCode) {
  return keySnapshot[scanCode] == 1;
}
