// The window's connection cannot break on its own here: nothing to watch.
#include "platform/sdl_gl/display_connection.h"

namespace platform {

void WatchDisplayConnection(SDL_Window*) {}

bool DisplayConnectionLost() {
  return false;
}

}  // namespace platform
