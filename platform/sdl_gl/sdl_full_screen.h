// F11 and Alt+Enter switch the window between a window and borderless full screen on the
// display it is on. The renderer scales the picture to whatever the window's size is.
#pragma once

#include <SDL.h>

namespace platform {

// True for the key-down that switches: F11, or Enter (either one) with Alt held.
bool IsFullScreenSwitch(const SDL_KeyboardEvent& key);
// Window -> full screen on the window's display, or back.
void SwitchFullScreen(SDL_Window* window);

}  // namespace platform
