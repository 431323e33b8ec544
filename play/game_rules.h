// The game's rules: [C] starts a 90-second game, the end raises the high score, and music
// accompanies each game.
#pragma once

#include <cstdint>

// The music that each game start plays from its beginning.
inline constexpr const char* kMusicPath = "data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3";
inline constexpr std::int64_t kGameSeconds = 90;

// What puts the world in place before each game starts, when something does (today's game starts
// every game from the day's start); by default nothing does, and a game starts from what the last
// one left.
class GameStartSetup {
 public:
  virtual ~GameStartSetup() = default;
  // Runs first in StartGame, before the rules' input hears of the game.
  virtual void BeforeGameStarts() = 0;
};
// nullptr for none.
void SetGameStartSetup(GameStartSetup* setup);

// Runs the game start setup, if any, then tells the rules' input that a game starts (a recorder
// keeps the state it starts from), then resets the pools, the ship, the armament slots and lists
// and the score, starts the game clock and restarts the music at volume 64.
void StartGame();
// Whole seconds since the game started, truncated toward zero.
std::int64_t ElapsedSeconds();
// Ends the game once 90 whole seconds have passed (or no lives are left); returns the elapsed
// seconds, which the overlay of the same frame shows.
std::int64_t CheckGameEnd();
// Raises the high score if it was beaten, returns to the title state and lowers the music.
void EndGame();
// After a fault in a replayed game: the title state with an empty field, the armaments a game
// starts with and the music lowered as at a game's end; the high score is left alone. The next
// [C] starts a game as ever.
void ReturnToTitle();
