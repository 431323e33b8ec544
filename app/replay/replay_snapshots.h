// States of a replay kept while it is watched, one every 600 frames (10 s of play), so that a
// jump back plays again from the nearest one before it instead of from the replay's start. Each
// is the world as saved for a replay's start state (world_state.h), a few KB; a 90-second game
// keeps 9. A state is kept at the top of its frame, before the frame's keys are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/replay/playback.h"

namespace replay {

inline constexpr std::size_t kFramesBetweenSnapshots = 600;

struct ReplaySnapshot {
  std::size_t frame = 0;    // the frame played next from it
  std::size_t reading = 0;  // the clock reading handed out next from it
  std::vector<std::uint8_t> state;
};

class ReplaySnapshots {
 public:
  // Forgets every state: a new replay is watched.
  void Clear() { kept_.clear(); }
  // After a frame's steps: keeps the state if the frame `playing` plays next is one to keep and
  // none is kept for it yet.
  void KeepAfterFrame(const ReplayPlayback& playing);
  // The latest kept state of a frame at or before `frame`; nullptr when there is none (the
  // replay's start state is the one then).
  const ReplaySnapshot* AtOrBefore(std::size_t frame) const;
  std::size_t Count() const { return kept_.size(); }

 private:
  std::vector<ReplaySnapshot> kept_;  // by frame
};

}  // namespace replay
