// Replays passed from player to player, where there is no file system to keep them in (the
// page): every finished game is kept in memory for the player to save, and a replay handed in
// (opened or dropped on the page) is shown from the next frame on, as the window shows one, after
// which the title comes back and the next game is the player's again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/replay/playback.h"
#include "app/replay/recorder.h"

namespace replay {

class ReplayDesk final : public FrameObserver {
 public:
  ReplayDesk();
  ~ReplayDesk() override;
  ReplayDesk(const ReplayDesk&) = delete;
  ReplayDesk& operator=(const ReplayDesk&) = delete;

  // Takes a replay file's bytes to show from the next frame on, in place of whatever is under
  // way (a game of the player's is dropped unkept; a replay being shown ends). False with the
  // reason in words for bytes that are not a replay this game can show; nothing changes then.
  bool Watch(std::span<const std::uint8_t> file, std::string* error);

  // A replay is being shown (or waits for the next frame).
  bool Watching() const { return pending_ != nullptr || playback_ != nullptr; }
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

  // How many of the player's games have finished, and the last one as a replay file's bytes
  // (empty before the first).
  std::int64_t GamesKept() const { return recorder_.GamesKept(); }
  std::vector<std::uint8_t> LastGameFile() const;
  // The name the last game's file is saved under, as the desktop's recorder names it.
  std::string LastGameName() const;

  void LoopStarting() override;
  void FrameStarting() override;
  void StepsDone() override;
  // A fault while a replay is shown ends it (as shown, with the fault as its disagreement); in
  // the player's own game it is not caught.
  bool StepsFailed(const std::exception& fault) override;
  std::int64_t ShowNotBeforeNs() override { return showNotBeforeNs_; }

 private:
  ReplayRecorder recorder_;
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
