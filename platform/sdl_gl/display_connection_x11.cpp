#include "platform/sdl_gl/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <signal.h>

#include <atomic>

#include "platform/kit_message.h"

namespace platform {

namespace {

std::atomic<bool> g_connectionLost{false};
XErrorHandler g_previousErrorHandler = nullptr;

int OnConnectionLost(Display*) {
  if (!g_connectionLost.exchange(true)) {
    KitMessage("the connection to the display was lost");
  }
  return 0;
}

// Requests that were in flight when the connection broke come back as errors (a swap on a
// drawable the server no longer has); Xlib's default handler would end the process for them.
int OnError(Display* display, XErrorEvent* error) {
  if (g_connectionLost.load() || g_previousErrorHandler == nullptr) return 0;
  return g_previousErrorHandler(display, error);
}

// Returning from here, rather than exiting, lets the Xlib call that noticed the loss return;
// Xlib makes every later call on the display a no-op.
void StayAlive(Display*, void*) {}

}  // namespace

void WatchDisplayConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(OnConnectionLost);
  XErrorHandler previous = XSetErrorHandler(OnError);
  if (previous != OnError) g_previousErrorHandler = previous;
  XSetIOErrorExitHandler(info.info.x11.display, StayAlive, nullptr);
  // A write on the socket of a server that has gone raises SIGPIPE, whose default action ends
  // the process before Xlib sees the error. Ignored, the write fails with EPIPE and Xlib reports
  // the loss through OnConnectionLost like a failed read.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool DisplayConnectionLost() {
  return g_connectionLost.load();
}

}  // namespace platform
