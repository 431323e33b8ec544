// The game's state: whether a game runs, its start time, score and high score, the ship's place,
// the armament slots and the Z and X presses of the last frame. All zero when the program starts.
#pragma once

#include <cstdint>

#include "platform/kit_types.h"

// The playfield around g_playerBase: the ship's offsets stay within it, both ends inclusive, and
// the overlay's frame outlines it.
inline constexpr float kPlayfieldMinX = -6.0f;
inline constexpr float kPlayfieldMaxX = 6.0f;
inline constexpr float kPlayfieldMinZ = -1.0f;
inline constexpr float kPlayfieldMaxZ = 9.0f;

// Every global of the game's state in one place, each at its type's zero when the program starts.
// A replay snapshot and its digest read and write these through VisitGameState; a member added
// here that it does not name stops the build there.
struct GameState {
  bool playing{};
  std::int64_t gameStartNs{};
  std::int64_t score{};
  std::int64_t highScore{};
  Vector playerBase{};
  float playerOffsetX{};  // kPlayfieldMinX to kPlayfieldMaxX
  float playerOffsetZ{};  // kPlayfieldMinZ to kPlayfieldMaxZ
  // Indexes into g_mainArmaments / g_subArmaments; a stock of 0 is empty.
  std::int32_t mainArmament{};
  std::int32_t mainArmamentStock{};
  std::int32_t subArmament{};
  std::int32_t subArmamentStock{};
  // 1 from the frame a clear-all is taken until the next frame's contacts: blocks score 50.
  std::int32_t clearAllTaken{};
  // Set to 3 at each game start; a game also ends when it drops below 1. No rule of the game
  // lowers it: whether a life is lost, and on what event, is left open, so only the time limit
  // ends a game and lives are neither shown nor lost.
  std::int32_t lives{};
  // The Z and X bytes of the last playing frame, so that a swap happens only on a new press.
  // Never reset by a game start.
  bool zWasHeld{};
  bool xWasHeld{};
};

extern GameState g_game;

// The names the rules use, each bound to its member once and for all.
inline bool& g_playing = g_game.playing;
inline std::int64_t& g_gameStartNs = g_game.gameStartNs;
inline std::int64_t& g_score = g_game.score;
inline std::int64_t& g_highScore = g_game.highScore;
inline Vector& g_playerBase = g_game.playerBase;
inline float& g_playerOffsetX = g_game.playerOffsetX;
inline float& g_playerOffsetZ = g_game.playerOffsetZ;
inline std::int32_t& g_mainArmament = g_game.mainArmament;
inline std::int32_t& g_mainArmamentStock = g_game.mainArmamentStock;
inline std::int32_t& g_subArmament = g_game.subArmament;
inline std::int32_t& g_subArmamentStock = g_game.subArmamentStock;
inline std::int32_t& g_clearAllTaken = g_game.clearAllTaken;
inline std::int32_t& g_lives = g_game.lives;
inline bool& g_zWasHeld = g_game.zWasHeld;
inline bool& g_xWasHeld = g_game.xWasHeld;

// Hands `field` every member a game depends on, in the order a replay snapshot holds them. The
// high score is not among them: a replay does not change it. The structured binding names every
// member, so a new one does not compile until it is placed here (or left out on purpose, as the
// high score is).
template <class State, class Field>
void VisitGameState(State& state, Field&& field) {
  auto& [playing, gameStartNs, score, highScore, playerBase, playerOffsetX, playerOffsetZ,
         mainArmament, mainArmamentStock, subArmament, subArmamentStock, clearAllTaken, lives,
         zWasHeld, xWasHeld] = state;
  (void)highScore;
  field(playing);
  field(gameStartNs);
  field(score);
  field(playerBase);
  field(playerOffsetX);
  field(playerOffsetZ);
  field(mainArmament);
  field(mainArmamentStock);
  field(subArmament);
  field(subArmamentStock);
  field(clearAllTaken);
  field(lives);
  field(zWasHeld);
  field(xWasHeld);
}

// The ship's world position: the base plus the offsets, each sum in single precision.
Vector PlayerPosition();

// Puts the game state (g_game, the high score too) and the key snapshot back to their values at
// program start. The pools and the armament lists are left alone. The tests start from this.
void ResetGameState();
