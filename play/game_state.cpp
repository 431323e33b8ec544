#include "play/game_state.h"

bool g_playing = false;
std::int64_t g_gameStartNs = 0;
std::int64_t g_score = 0;
std::int64_t g_highScore = 0;
Vector g_playerBase{0.0f, 0.0f, 0.0f};
float g_playerOffsetX = 0.0f;
float g_playerOffsetZ = 0.0f;
std::int32_t g_mainArmament = 0;
std::int32_t g_mainArmamentStock = 0;
std::int32_t g_subArmament = 0;
std::int32_t g_subArmamentStock = 0;
std::int32_t g_clearAllTaken = 0;
std::int32_t g_lives = 0;

Vector PlayerPosition() {
  return Vector{g_playerBase.x + g_playerOffsetX, g_playerBase.y, g_playerBase.z + g_playerOffsetZ};
}
