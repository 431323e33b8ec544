// The game's view, as start-up sets it: the clear colour, how a resized window is filled, and
// the camera and the light. The game's start-up, the OpenGL tests and the rendering benchmarks
// all take it from here, so that they look at what the player sees.
#pragma once

#include "platform/kit_types.h"

namespace game_view {

// Dark blue behind everything.
constexpr int kClearColour[3] = {0, 0, 64};
// A window of another size than the draw area gets it scaled nearest-neighbour.
constexpr int kStretchNearest = 1;

// Behind and above the ship's lane, looking down the field at 0.2 radians.
constexpr Vector kCameraPosition{0.0f, 10.0f, -7.0f};
constexpr float kCameraTilt = 0.2f;
constexpr float kNearest = 1.0f;
constexpr float kFarthest = 1000.0f;
// Grey ambient light and a light shining straight down.
constexpr float kAmbient = 0.3f;
constexpr Vector kLightDirection{0.0f, -1.0f, 0.0f};

// The kit calls that set the clear colour (before the kit starts), the stretch filter (after the
// screen mode), and the camera and the light (once it has started).
void SetClearColour();
void SetStretchFilter();
void SetCameraAndLight();

}  // namespace game_view
