// The screen text over the finished scene, and the white frame of the ship's reachable area.
#pragma once

#include <cstdint>

// Four white lines at height 5 around the area the ship's centre can reach.
void DrawPlayfieldFrame();
// The credit, the scores, and either the start prompt or the remaining seconds and the
// armament names. `elapsedSeconds` is what CheckGameEnd returned this frame; unused in the
// title state.
void DrawOverlay(std::int64_t elapsedSeconds);
