// What the rules read from outside the game: the keys held at the top of the frame and the
// clock. The frame loop reads the keyboard into the key snapshot; a RulesInput, when one is set,
// sees both and may stand in for them (a replay hands back the recorded keys and readings, a
// recorder keeps them).
#pragma once

#include <array>
#include <cstdint>

#include "platform/kit_types.h"

// The keyboard as read at the top of the current frame, by scan code; 1 = held.
extern std::array<std::uint8_t, kKeyCount> keySnapshot;

// True when the key's byte in the snapshot is exactly 1.
inline bool KeyHeld(std::uint8_t scanCode) {
  return keySnapshot[scanCode] == 1;
}

class RulesInput {
 public:
  virtual ~RulesInput() = default;
  // The keyboard as read for this frame, before the game steps; may change the keys.
  virtual void KeysRead(std::array<std::uint8_t, kKeyCount>& keys) = 0;
  // The reading the rules get for the clock's `nowNs`.
  virtual std::int64_t Reading(std::int64_t nowNs) = 0;
  // A game starts in this frame, from the state as it is now: nothing is reset yet and the
  // clock not yet read for it.
  virtual void GameStarting() {}
};

// The input the rules read through; nullptr (the default) for the keyboard and the clock as
// they are.
void SetRulesInput(RulesInput* input);
RulesInput* CurrentRulesInput();

// The top of a frame: reads the keyboard into keySnapshot and hands it to the input, if any.
void ReadFrameKeys();
// NowNs as the rules see it: through the input when one is set.
std::int64_t RulesNowNs();
// Tells the input, if any, that a game starts (StartGame, before anything is reset).
void AnnounceGameStart();
