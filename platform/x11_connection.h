// Watching the X server connection of the game's window.
//
// Xlib's reaction to a lost connection is to end the process with exit(1) from inside whatever
// call noticed it; the static destructors then try to destroy the window on the dead connection
// and wait for it forever. Instead the loss is recorded here, the call returns, the message pump
// reports the end and the program shuts down normally without touching the display again.
#pragma once

struct SDL_Window;

namespace platform {

// Takes over Xlib's connection-loss handling for `window`'s display (nothing when the window is
// not on X11).
void WatchX11Connection(SDL_Window* window);

// True once the X server connection broke.
bool X11ConnectionLost();

}  // namespace platform
