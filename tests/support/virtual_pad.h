// A virtual gamepad SDL treats as a game controller, for the gamepad tests.
#pragma once

#include <SDL.h>

// Plugs in a virtual pad with every controller axis and button; its device index, or -1 (SDL's
// error says why).
inline int AttachVirtualPad() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "virtual pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}
