#include "app/replay/replay_snapshots.h"

#include <algorithm>

#include "app/replay/world_state.h"

namespace replay {

void ReplaySnapshots::KeepAfterFrame(const ReplayPlayback& playing) {
  const std::size_t frame = playing.NextFrame();
  if (playing.Finished() || frame == 0 || frame % kFramesBetweenSnapshots != 0) return;
  const auto at = std::lower_bound(
      kept_.begin(), kept_.end(), frame,
      [](const ReplaySnapshot& kept, std::size_t wanted) { return kept.frame < wanted; });
  if (at != kept_.end() && at->frame == frame) return;  // played again after a jump back
  kept_.insert(at, ReplaySnapshot{frame, playing.NextReading(), SaveWorld()});
}

const ReplaySnapshot* ReplaySnapshots::AtOrBefore(std::size_t frame) const {
  const auto after = std::upper_bound(
      kept_.begin(), kept_.end(), frame,
      [](std::size_t wanted, const ReplaySnapshot& kept) { return wanted < kept.frame; });
  return after == kept_.begin() ? nullptr : &*(after - 1);
}

}  // namespace replay
