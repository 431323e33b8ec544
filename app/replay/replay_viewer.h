// Watching a replay: while one shows, the viewer's keys (or the page's buttons) pause it, change
// its speed (1x, 4x, 16x), jump 10 s back or forward, or end it, and a line below the overlay's
// rows says that it is a replay, of when, and how far into the game it is. The game itself is
// always the recorded one: at speed, frames the picture cannot keep up with are played without
// being drawn, never skipped; a jump back plays again from the nearest state kept on the way
// (every 10 s of play) before the frame it goes to, or from the replay's start state. Nothing
// else changes: the rules hear the replay's keys and clock only, and without a replay shown
// every pass of the loop is one game frame, as without a viewer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/replay/replay_shell.h"
#include "app/replay/replay_snapshots.h"
#include "play/rules_input.h"

namespace replay {

enum class ViewerCommand { kPause, kFaster, kSlower, kBack, kForward, kEnd };

// How far a jump goes, and the speeds in their order.
inline constexpr std::int64_t kJumpNs = 10'000'000'000;
inline constexpr std::array<int, 3> kViewerSpeeds = {1, 4, 16};

class ReplayViewer final : public FrameObserver {
 public:
  // `inner` sees every frame as the loop's observer would (the shell itself, or the page's
  // observer that holds it); `shell` holds the replay watched.
  ReplayViewer(FrameObserver& inner, ReplayShell& shell);

  // A command as its key gives it, taken at the top of the next pass (the page's buttons).
  void Command(ViewerCommand command);
  // Jumps to `fraction` (0 to 1) of the game's time at the top of the next pass (the page's bar).
  void JumpTo(double fraction);

  // A replay shows, and where it stands: for the page's controls and the mark.
  bool Watching();
  bool Paused() const { return paused_; }
  int Speed() const { return kViewerSpeeds[speed_]; }
  // The recorded time of the frame shown, and of the whole game, from its start.
  std::int64_t PositionNs() const { return positionNs_; }
  std::int64_t LengthNs() const { return lengthNs_; }
  // The states kept so far of the replay watched.
  const ReplaySnapshots& Snapshots() const { return snapshots_; }

  void LoopStarting() override { inner_.LoopStarting(); }
  void FrameStarting() override { inner_.FrameStarting(); }
  RulesSource* Source() override { return inner_.Source(); }
  bool StepsFailed(const std::exception& fault) override { return inner_.StepsFailed(fault); }
  void StepsDone() override;
  std::int64_t ShowNotBeforeNs() override;
  void RunFrames(ModelHandle playerModel) override;

 private:
  // Takes up the replay the shell shows, if it is a new one; forgets it once none shows.
  void FollowShell();
  void StartWatching(const ReplayData& replay);
  void ReadKeys();
  void Apply(ViewerCommand command);
  void Jump(std::int64_t targetNs);
  void PlayOn();
  void RunFrame(bool shown);
  std::int64_t FrameTimeNs(std::size_t frame) const;
  std::int64_t DueNs(std::size_t frame) const;
  void Anchor(std::size_t frame);
  void DrawMark();

  FrameObserver& inner_;
  ReplayShell& shell_;
  ModelHandle playerModel_ = kNoModel;
  const ReplayData* watching_ = nullptr;  // the replay the fields below are of; nullptr: none
  std::vector<std::int64_t> frameTimes_;  // each frame's recorded time from the game's start
  std::int64_t lengthNs_ = 0;
  std::int64_t positionNs_ = 0;
  std::string date_;  // the local date it was recorded, "2027-01-05"
  ReplaySnapshots snapshots_;
  bool paused_ = false;
  std::size_t speed_ = 0;          // index into kViewerSpeeds
  std::int64_t anchorWallNs_ = 0;  // NowNs when frame anchorFrame_ was due
  std::size_t anchorFrame_ = 0;
  std::int64_t showNotBeforeNs_ = 0;
  bool viewerPaces_ = false;  // this pass's frames are the viewer's, paced by it
  std::array<std::uint8_t, kKeyCount> keys_{};
  std::array<std::uint8_t, kKeyCount> keysBefore_{};
  std::vector<ViewerCommand> commands_;
  double jumpFraction_ = -1.0;  // below 0: none asked for
};

}  // namespace replay
