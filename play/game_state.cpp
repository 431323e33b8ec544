#include "play/game_state.h"

#include "app/frame_loop.h"
#include "play/player.h"

// Each starts at its type's zero, as ResetGameState puts it back.
bool g_playing{};
std::int64_t g_gameStartNs{};
std::int64_t g_score{};
std::int64_t g_highScore{};
Vector g_playerBase{};
float g_playerOffsetX{};
float g_playerOffsetZ{};
std::int32_t g_mainArmament{};
std::int32_t g_mainArmamentStock{};
std::int32_t g_subArmament{};
std::int32_t g_subArmamentStock{};
std::int32_t g_clearAllTaken{};
std::int32_t g_lives{};

Vector PlayerPosition() {
  return Vector{g_playerBase.x + g_playerOffsetX, g_playerBase.y, g_playerBase.z + g_playerOffsetZ};
}

void ResetGameState() {
  g_playing = {};
  g_gameStartNs = {};
  g_score = {};
  g_highScore = {};
  g_playerBase = {};
  g_playerOffsetX = {};
  g_playerOffsetZ = {};
  g_mainArmament = {};
  g_mainArmamentStock = {};
  g_subArmament = {};
  g_subArmamentStock = {};
  g_clearAllTaken = {};
  g_lives = {};
  g_zWasHeld = {};
  g_xWasHeld = {};
  keySnapshot = {};
}
