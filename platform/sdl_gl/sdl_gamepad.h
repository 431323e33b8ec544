// Gamepads: every controller SDL has a mapping for, plugged in before or during play. A pad
// sets the same key bytes as the keyboard (the arrow keys, C, Z, X), so the game cannot tell
// them apart and keyboard and pads held together add up.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/kit_types.h"

namespace platform {

// How far the left stick must lean (of 32767) before it counts as an arrow key.
inline constexpr int kStickDeadZone = 8000;

// Sets the key bytes for what is held on `pad` now; never clears one.
void ReadGamepadKeys(SDL_GameController* pad, std::uint8_t keys[kKeyCount]);

// The pads in use. Start after SDL's video (and so its events) is up, pass every event through
// HandleEvent, and Stop before SDL_Quit.
class Gamepads {
 public:
  ~Gamepads() { Stop(); }

  // Starts SDL's controller support and opens the pads already plugged in. Mappings in
  // SDL_GAMECONTROLLERCONFIG that SDL cannot read are ignored, each with one message on
  // standard error. False (with a message) when there is no controller support at all: the
  // game then plays on the keyboard only.
  bool Start();
  void Stop();
  // Opens a pad that was plugged in, closes one that was pulled out (its keys are released).
  void HandleEvent(const SDL_Event& event);
  // Adds the keys held on every open pad.
  void ReadKeys(std::uint8_t keys[kKeyCount]) const;
  int Count() const { return static_cast<int>(pads_.size()); }

 private:
  void OpenPad(int deviceIndex);

  bool started_ = false;
  std::vector<SDL_GameController*> pads_;
};

}  // namespace platform
