// The player's device: an SDL2 window with an OpenGL 3.3 core context, the keyboard, and music
// through SDL2_mixer. Clock, sleep and random numbers come from the system device.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/system_device.h"

namespace platform {

std::unique_ptr<Device> CreateSdlDevice();

// For tests, screenshots and the benchmark; false unless `device` is an open SDL device.
// Reads a rectangle of the last rendered draw area (see GlRenderer::ReadDrawArea).
bool ReadDrawArea(Device& device, int x, int y, int width, int height, std::uint8_t* rgba);
// Draws each mesh's instances in the draw list's order instead of nearest first (benchmark
// comparison only).
bool SetNearestFirst(Device& device, bool on);
// Frames the renderer has drawn; a frame shown again unchanged does not count (tests).
std::uint64_t RenderedFrames(Device& device);
// Shows unchanged frames as where a swap loses the back buffer's picture (tests).
bool ForgetKeptBackBuffer(Device& device);

}  // namespace platform
