#include "platform/sdl_gl/sdl_full_screen.h"

#include "platform/kit_message.h"

namespace platform {

bool IsFullScreenSwitch(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN || key.repeat != 0) return false;
  const SDL_Scancode code = key.keysym.scancode;
  if (code == SDL_SCANCODE_F11) return true;
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

void SwitchFullScreen(SDL_Window* window) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  // The desktop kind keeps the display's mode: no mode switch, the picture is scaled instead.
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    KitMessage("full screen could not be switched: %s", SDL_GetError());
  }
}

}  // namespace platform
