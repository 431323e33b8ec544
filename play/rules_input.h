// What the rules read from outside the game: the keys held at the top of the frame and the
// clock. One source gives them in a frame: the player's (the keyboard and the clock as they are)
// or another the shell chooses at the top of the frame (a replay). Listeners (a recorder) see
// what the rules got, whatever the source. Only ReadFrameKeys, RulesNowNs, AnnounceGameStart and
// AnnounceGameGoesBack hand anything on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/kit_types.h"

using KeySnapshot = std::array<std::uint8_t, kKeyCount>;

// The keyboard as read at the top of the current frame, by scan code; 1 = held.
extern KeySnapshot keySnapshot;

// True when the key's byte in the snapshot is exactly 1.
inline bool KeyHeld(std::uint8_t scanCode) {
  return keySnapshot[scanCode] == 1;
}

// Gives the rules their keys and clock readings in place of the player's. The keyboard and the
// clock are still read while it does (their readings are handed in), so the machine sees the
// same calls whatever the source.
class RulesSource {
 public:
  virtual ~RulesSource() = default;
  // `keys` holds the keyboard as read for this frame; leaves in it the keys the rules get.
  virtual void TakeKeys(KeySnapshot& keys) = 0;
  // The reading the rules get when the clock reads `nowNs`.
  virtual std::int64_t TakeReading(std::int64_t nowNs) = 0;
};

// Sees what the rules got, in the order they got it.
class RulesListener {
 public:
  virtual ~RulesListener() = default;
  // A game starts in this frame, from the state as it is now: nothing is reset yet and the
  // clock not yet read for it. keySnapshot holds the frame's keys.
  virtual void GameStarting() {}
  virtual void KeysRead(const KeySnapshot& keys) = 0;
  virtual void ClockRead(std::int64_t reading) = 0;
  // Between frames, the source put the game under way back as it stood at the top of its frame
  // `frame` (counted from the frame it started in), when `readings` clock readings had been
  // taken in it: what was heard from there on is heard again.
  virtual void GameGoesBack(std::size_t frame, std::size_t readings) {
    (void)frame;
    (void)readings;
  }
  // The rules go on from a source this listener does not hear: what it holds of a game under
  // way is cut off there.
  virtual void HearingStops() {}
};

// Whom a listener hears: every source (a replay shown is kept again, as it is played), or the
// player's only (a replay shown is not kept).
enum class Hears { kEverySource, kThePlayerOnly };

// A listener attached while this lives. At most kMostListeners at once; attach before the frames
// they are to hear.
class RulesListening {
 public:
  static constexpr int kMostListeners = 4;
  RulesListening(RulesListener& listener, Hears hears);
  ~RulesListening();
  RulesListening(const RulesListening&) = delete;
  RulesListening& operator=(const RulesListening&) = delete;

 private:
  RulesListener* listener_;
};

// The shell's choice for the frame about to run, made at its top: nullptr for the player's
// keyboard and clock. Listeners that hear the player only are told when a replay takes over.
void UseRulesSource(RulesSource* source);

// The top of a frame: reads the keyboard into keySnapshot, through the frame's source; the
// listeners see the result.
void ReadFrameKeys();
// NowNs as the rules see it, through the frame's source; the listeners see the reading.
std::int64_t RulesNowNs();
// Tells the listeners that a game starts (StartGame, before anything is reset).
void AnnounceGameStart();
// Tells the listeners hearing the last frame's source that it put the game back (a replay viewer
// jumping back to a state it kept).
void AnnounceGameGoesBack(std::size_t frame, std::size_t readings);
