// The game's state: whether a game runs, its start time, score and high score, the ship's place
// and the armament slots. All zero when the program starts.
#pragma once

#include <cstdint>

#include "platform/kit_types.h"

// The playfield around g_playerBase: the ship's offsets stay within it, both ends inclusive, and
// the overlay's frame outlines it.
inline constexpr float kPlayfieldMinX = -6.0f;
inline constexpr float kPlayfieldMaxX = 6.0f;
inline constexpr float kPlayfieldMinZ = -1.0f;
inline constexpr float kPlayfieldMaxZ = 9.0f;

extern bool g_playing;
extern std::int64_t g_gameStartNs;
extern std::int64_t g_score;
extern std::int64_t g_highScore;
extern Vector g_playerBase;
extern float g_playerOffsetX;  // kPlayfieldMinX to kPlayfieldMaxX
extern float g_playerOffsetZ;  // kPlayfieldMinZ to kPlayfieldMaxZ
// Indexes into g_mainArmaments / g_subArmaments; a stock of 0 is empty.
extern std::int32_t g_mainArmament;
extern std::int32_t g_mainArmamentStock;
extern std::int32_t g_subArmament;
extern std::int32_t g_subArmamentStock;
// 1 from the frame a clear-all is taken until the next frame's contacts: blocks score 50.
extern std::int32_t g_clearAllTaken;
// Set to 3 at each game start; a game also ends when it drops below 1. No rule of the game lowers
// it: whether a life is lost, and on what event, is left open, so only the time limit ends a game
// and lives are neither shown nor lost.
extern std::int32_t g_lives;

// The ship's world position: the base plus the offsets, each sum in single precision.
Vector PlayerPosition();

// Puts every game-state global back to its value at program start: those above, the Z and X
// presses of the last frame (play/player.h) and the key snapshot (app/frame_loop.h). The pools
// and the armament lists are left alone. A new game-state global belongs here too: the tests
// start from this.
void ResetGameState();
