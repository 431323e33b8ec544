/*
 * Holds the shared game state, its reset and the ship's derived position.
 */
#include "play/game_state.h"

#include "play/rules_input.h"

GameState g_game{};

Vector PlayerPosition() {
  return Vector{g_playerBase.x + g_playerOffsetX, g_playerBase.y, g_playerBase.z + g_playerOffsetZ};
}

void ResetGameState() {
  // Assigned in place, so the g_ references stay bound.
  g_game = GameState{};
  keySnapshot = {};
}
