// What the program does with its command line: plays (as always without options), records,
// shows or verifies replays, or prints its help or version.
#pragma once

#include <functional>
#include <memory>

#include "app/options.h"
#include "platform/device.h"

// Runs the program as `options` say and returns its exit status. `makeDevice` makes the
// player's device, for the modes that open the window; verification runs headless without it.
int RunCommandLine(const ProgramOptions& options,
                   const std::function<std::unique_ptr<platform::Device>()>& makeDevice);
