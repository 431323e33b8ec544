// Inside the player's backend: what its own tests and the rendering benchmark read from an open
// SDL device's renderer. Not part of the device's interface; the game never includes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/device.h"

namespace platform {

// Reads a rectangle of the last rendered draw area (see GlRenderer::ReadDrawArea); false unless
// `device` is an open SDL device.
bool ReadDrawArea(Device& device, int x, int y, int width, int height, std::uint8_t* rgba);
// Frames the renderer has drawn; a frame shown again unchanged does not count.
std::uint64_t RenderedFrames(Device& device);
// Model instances the renderer left out of the last frame it drew, as unable to show a pixel.
std::size_t LeftOutInstances(Device& device);
// From now on shows unchanged frames as where a swap loses the back buffer's picture (graphics
// hardware), so that path can be tried on a software renderer.
bool ForgetKeptBackBuffer(Device& device);

}  // namespace platform
