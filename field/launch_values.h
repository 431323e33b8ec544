// What the launches of blocks, armed blocks and debris pieces share: the far end of the field,
// the travel toward the camera, and the random lane and spread values.
#pragma once

#include <cstdint>

// Blocks and armed blocks start at the far end of the field, 5 above the ground.
inline constexpr float kLaunchY = 5.0f;
inline constexpr float kLaunchZ = 100.0f;
// Both travel 0.2 toward the camera per update and go once they have passed the ship's area.
inline constexpr float kAdvancePerUpdate = 0.2f;
inline constexpr float kExpiryZ = -10.0f;

// Draws one of the seven lanes: x = 2 × (KitRandom(6) − 3), one of −6, −4, ..., 6.
float DrawLaneX();

// Draws KitRandom(255) and returns (R − centre) ÷ 127 × factor. Each step is a float operation
// in this order so that every machine computes the same value.
float DrawSpread(std::int32_t centre, float factor);
