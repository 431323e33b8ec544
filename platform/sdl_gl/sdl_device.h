// The player's device: an SDL2 window with an OpenGL 3.3 core context, the keyboard, and music
// through SDL2_mixer. Clock, sleep and random numbers come from the system device.
#pragma once

#include <memory>

#include "platform/system_device.h"

namespace platform {

std::unique_ptr<Device> CreateSdlDevice();

// For a graphics context that the system takes away and may give back (a browser's WebGL): while
// it is away, ReleaseGraphics lets go of the renderer of an open SDL device (nothing is drawn);
// once it is back, RestoreGraphics makes the renderer anew, false (with the reason on standard
// error) when it cannot.
void ReleaseGraphics(Device& device);
bool RestoreGraphics(Device& device);

// Gives an open SDL device a draw area of a new size (a page whose size changed): the renderer
// is made anew for it. False (with the reason on standard error) when it cannot be.
bool ResizeDrawArea(Device& device, int width, int height);

}  // namespace platform
