// The player's device in the browser: the SDL device (WebGL2 canvas, keyboard, music) with a
// sleep that hands control back to the browser, so the page keeps drawing and answering while
// the frame loop waits.
#pragma once

#include <memory>

#include "platform/device.h"

namespace platform {

std::unique_ptr<Device> CreateWebDevice();

}  // namespace platform
