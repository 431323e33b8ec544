// Watching the connection to the display server of the game's window.
//
// On X11, Xlib's reaction to a lost connection is to end the process with exit(1) from inside
// whatever call noticed it; the static destructors then try to destroy the window on the dead
// connection and wait for it forever. Instead the loss is recorded, the call returns, the message
// pump reports the end and the program shuts down normally without touching the display again.
// Systems whose window connection cannot be lost this way (Windows, the browser) build
// display_connection_none.cpp instead.
#pragma once

struct SDL_Window;

namespace platform {

// Takes over the connection-loss handling for `window`'s display (nothing when the window is not
// on a display server that needs it).
void WatchDisplayConnection(SDL_Window* window);

// True once the display connection broke.
bool DisplayConnectionLost();

}  // namespace platform
