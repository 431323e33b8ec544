#include "play/game_rules.h"

#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "platform/kit.h"
#include "play/game_state.h"
#include "play/rules_input.h"

namespace {

constexpr int kMusicPlayInBackground = 1;
constexpr int kMusicVolumePlaying = 64;
constexpr int kMusicVolumeAfterGame = 48;
constexpr std::int32_t kLivesAtStart = 3;

GameStartSetup* g_gameStartSetup = nullptr;

}  // namespace

namespace {

// The pools emptied and the first armaments in place: what a game starts from, and what a replay
// ended by a fault leaves for the title.
void ClearFieldAndArmaments() {
  g_blocks->Reset();  // the block pool's spawn countdown carries over
  g_debris->Reset();
  g_armedBlocks->Reset();
  g_mainArmament = 0;
  g_mainArmamentStock = 0;
  g_subArmament = 0;
  g_subArmamentStock = 0;
  // Every armament loses its shots, not only the current ones; fire countdowns carry over.
  ResetArmaments(g_mainArmaments);
  ResetArmaments(g_subArmaments);
}

}  // namespace

void SetGameStartSetup(GameStartSetup* setup) {
  g_gameStartSetup = setup;
}

void StartGame() {
  if (g_gameStartSetup != nullptr) g_gameStartSetup->BeforeGameStarts();
  AnnounceGameStart();
  ClearFieldAndArmaments();
  g_lives = kLivesAtStart;
  g_playerBase = Vector{0.0f, 5.0f, 0.0f};
  g_playerOffsetX = 0.0f;
  g_playerOffsetZ = 0.0f;
  g_score = 0;
  g_gameStartNs = RulesNowNs();
  g_playing = true;
  KitStopMusic();
  KitPlayMusic(kMusicPath, kMusicPlayInBackground);  // a missing file just means silence
  KitSetMusicVolume(kMusicVolumePlaying);
}

std::int64_t ElapsedSeconds() {
  return (RulesNowNs() - g_gameStartNs) / 1'000'000'000;
}

std::int64_t CheckGameEnd() {
  const std::int64_t elapsed = ElapsedSeconds();
  if (kGameSeconds - elapsed <= 0 || g_lives < 1) EndGame();
  return elapsed;
}

void ReturnToTitle() {
  g_playing = false;
  ClearFieldAndArmaments();
  g_clearAllTaken = 0;
  KitSetMusicVolume(kMusicVolumeAfterGame);
}

void EndGame() {
  if (g_score > g_highScore) g_highScore = g_score;
  g_playing = false;
  // The music plays on, quieter, until the track ends or the next game restarts it.
  KitSetMusicVolume(kMusicVolumeAfterGame);
}
