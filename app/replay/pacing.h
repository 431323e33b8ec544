// Whether a replay's game was played at the game's pace, from its clock readings alone.
//
// The frame loop takes a timestamp at the top of each frame and does not begin the next frame
// until 16,666 microseconds after it, on every build. The rules read the clock within a frame
// (the start of a game, the end test), after its timestamp and before the next one. So between
// the readings of frames i and j > i lie at least the j - i - 1 whole frames between them:
// more than (j - i - 1) x 16,666 microseconds. (Two neighbouring frames' readings may well lie
// closer than one budget: a slow frame's end test comes late in it, a quick one's early.) Hence
// a paced 90-second game has readings that never step backwards, ends at most 5,401 frames after
// the frame it started in (5,400 budgets are 89.9964 seconds; 5,401 are past 90), and its
// readings span its 90 seconds. docs/fair-play.md says the same for players.
#pragma once

#include <cstdint>
#include <string>

#include "app/replay/replay_file.h"

namespace replay {

inline constexpr std::int64_t kFrameBudgetNs = 16'666'000;
// The frames of a paced game, the one it starts in and the one it ends in included.
inline constexpr std::size_t kMostPacedFrames = 5'402;

struct Pace {
  bool paced = false;
  std::string
      reason;  // why not, in words ("frame 2 comes 16.000 ms after frame 0, ..."); empty when paced
};

// Every reason the readings give, joined by "; ", or paced. Runs through the readings once.
Pace CheckPace(const ReplayData& replay);

}  // namespace replay
