// The player's device: an SDL2 window with an OpenGL 3.3 core context, the keyboard, and music
// through SDL2_mixer. Clock, sleep and random numbers come from the system device.
#pragma once

#include <memory>

#include "platform/system_device.h"

namespace platform {

std::unique_ptr<Device> CreateSdlDevice();

}  // namespace platform
