#include "platform/sdl_gl/sdl_gamepad.h"

#include <algorithm>
#include <string>

#include "platform/key_codes.h"
#include "platform/kit_message.h"

namespace platform {

namespace {

struct ButtonKey {
  SDL_GameControllerButton button;
  std::uint8_t key;
};

// Every pad button the game uses and the key it stands for.
constexpr ButtonKey kButtonKeys[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kKeyUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kKeyDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kKeyLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kKeyRight},
    {SDL_CONTROLLER_BUTTON_A, kKeyC},
    {SDL_CONTROLLER_BUTTON_START, kKeyC},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kKeyZ},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kKeyX},
    // What the replay viewer reads of the same buttons: pause and the speed.
    {SDL_CONTROLLER_BUTTON_START, kKeyPadStart},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kKeyPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kKeyPadRightShoulder},
};

// The left stick leans like the D-pad: on each axis, past the dead zone (SDL's y grows down).
void ReadStick(SDL_GameController* pad, std::uint8_t keys[kKeyCount]) {
  const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  if (x < -kStickDeadZone) keys[kKeyLeft] = 1;
  if (x > kStickDeadZone) keys[kKeyRight] = 1;
  if (y < -kStickDeadZone) keys[kKeyUp] = 1;
  if (y > kStickDeadZone) keys[kKeyDown] = 1;
}

// SDL skips a mapping it cannot read without a word; try each line of the user's mappings again
// to name the ones that are ignored.
void ReportBrokenMappings() {
  const char* config = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG);
  if (config == nullptr) return;
  const std::string all = config;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (SDL_GameControllerAddMapping(line.c_str()) < 0) {
      KitMessage("ignoring the controller mapping \"%.60s\": %s", line.c_str(), SDL_GetError());
    }
  }
}

}  // namespace

void ReadGamepadKeys(SDL_GameController* pad, std::uint8_t keys[kKeyCount]) {
  for (const ButtonKey& entry : kButtonKeys) {
    if (SDL_GameControllerGetButton(pad, entry.button) != 0) keys[entry.key] = 1;
  }
  ReadStick(pad, keys);
}

bool Gamepads::Start() {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    KitMessage("no gamepads, keyboard only: %s", SDL_GetError());
    return false;
  }
  started_ = true;
  ReportBrokenMappings();
  // Pads plugged in already are also announced by events; OpenPad keeps each once.
  for (int index = 0; index < SDL_NumJoysticks(); ++index) OpenPad(index);
  return true;
}

void Gamepads::Stop() {
  if (!started_) return;
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void Gamepads::OpenPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;  // a joystick SDL has no mapping for
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* pad : pads_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  }
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (pad == nullptr) {
    KitMessage("a gamepad could not be opened: %s", SDL_GetError());
    return;
  }
  pads_.push_back(pad);
}

void Gamepads::HandleEvent(const SDL_Event& event) {
  if (!started_) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    OpenPad(event.cdevice.which);
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    const auto gone = std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* pad) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which;
    });
    if (gone == pads_.end()) return;
    SDL_GameControllerClose(*gone);
    pads_.erase(gone);
  }
}

void Gamepads::ReadKeys(std::uint8_t keys[kKeyCount]) const {
  for (SDL_GameController* pad : pads_) ReadGamepadKeys(pad, keys);
}

}  // namespace platform
