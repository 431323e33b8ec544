#pragma once

#include "platform/kit_types.h"

class FrameObserver;

// Start-up, the frame loop and shutdown. Returns 0 after a normal run and -1 when the kit could
// not be initialised. The kit's device must be installed before the call. The observer, if
// any, sees every frame (a replay being recorded or played).
int RunProgram(FrameObserver* observer = nullptr);

// Everything the game builds once the kit is ready: the pools and the armament lists. Returns
// the ship's model. A replay's verification, which shows nothing, builds them without models.
enum class WorldModels { kLoaded, kNone };
ModelHandle BuildWorld(WorldModels models = WorldModels::kLoaded);
// Empties what BuildWorld built (the armament lists, then the pools) and puts the game state
// back as at program start.
void ClearWorld();
