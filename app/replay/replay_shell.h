// The replays around the player's game, in the window and in the page alike: the replay shown,
// which is the rules' source while it plays, and the recorder, which listens to what the rules
// got. A replay handed in is shown from the loop's start, or from the next frame once the loop
// runs, in place of whatever is under way; when it ends the next game is the player's again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/frame_loop.h"
#include "app/replay/playback.h"
#include "app/replay/recorder.h"
#include "play/rules_input.h"

namespace replay {

class ReplayShell final : public FrameObserver {
 public:
  ReplayShell() = default;
  ~ReplayShell() override = default;
  ReplayShell(const ReplayShell&) = delete;
  ReplayShell& operator=(const ReplayShell&) = delete;

  // Keeps the games in `recorder` from now on (nothing when it is not enabled). `hears` is the
  // one choice of whether a replay shown is kept again as it is played (kEverySource) or not
  // at all (kThePlayerOnly). At most one recorder.
  void Keep(ReplayRecorder& recorder, Hears hears);
  // Shows `playback` from the loop's start or the next frame on (see above).
  void Show(std::unique_ptr<ReplayPlayback> playback);

  // A replay is being shown (or waits for the next frame).
  bool Showing() const { return pending_ != nullptr || playback_ != nullptr; }
  // The replay being shown, once it has begun; nullptr otherwise. A viewer rewinds it.
  ReplayPlayback* Playing() { return playback_.get(); }
  // Ends the replay being shown at once, as a game's end does (the title comes) but with the
  // player's high score, generator and day as they were before it; a recorder keeping it lets
  // the unfinished game go.
  void EndShown();
  // How many replays have begun to be shown, and how many were refused when they were to begin
  // (a start state that does not fit this game), with the last reason.
  std::int64_t ReplaysBegun() const { return replaysBegun_; }
  std::int64_t ReplaysRefused() const { return replaysRefused_; }
  const std::string& Refusal() const { return refusal_; }
  // How many replays have been shown to their end, with the last one's final score and digest
  // (as a verification prints them; the digest is 0 when the replay disagreed with this game)
  // and, if it disagreed, where.
  std::int64_t ReplaysShown() const { return replaysShown_; }
  std::int64_t ShownScore() const { return shownScore_; }
  std::uint64_t ShownDigest() const { return shownDigest_; }
  const std::string& ShownMismatch() const { return shownMismatch_; }

  void LoopStarting() override;
  void FrameStarting() override;
  RulesSource* Source() override { return playback_ != nullptr ? playback_->Source() : nullptr; }
  // The recorder's end of the frame comes first: its digest is of the game as played, before
  // a replay at its end gives the player's high score and generator back.
  void StepsDone() override;
  // A fault the rules meet while the replay leads them ends the replay (counted as shown, the
  // fault its disagreement) and the title comes; the recorder keeps nothing of that game. In
  // the player's own game the fault is not caught.
  bool StepsFailed(const std::exception& fault) override;
  std::int64_t ShowNotBeforeNs() override { return showNotBeforeNs_; }

 private:
  void BeginPending();

  ReplayRecorder* recorder_ = nullptr;
  std::optional<RulesListening> listening_;
  std::unique_ptr<ReplayPlayback> pending_;
  std::unique_ptr<ReplayPlayback> playback_;
  bool loopStarted_ = false;
  std::int64_t showNotBeforeNs_ = 0;  // the replay's pace for the frame, 0 for none
  std::int64_t replaysBegun_ = 0;
  std::int64_t replaysRefused_ = 0;
  std::string refusal_;
  std::int64_t replaysShown_ = 0;
  std::int64_t shownScore_ = 0;
  std::uint64_t shownDigest_ = 0;
  std::string shownMismatch_;
};

}  // namespace replay
