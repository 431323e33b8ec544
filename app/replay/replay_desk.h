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
#include "app/replay/replay_shell.h"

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

  // A replay is being shown (or waits for the next frame), and what happened to those handed
  // in, as ReplayShell counts them.
  bool Watching() const { return shell_.Showing(); }
  std::int64_t ReplaysBegun() const { return shell_.ReplaysBegun(); }
  std::int64_t ReplaysRefused() const { return shell_.ReplaysRefused(); }
  const std::string& Refusal() const { return shell_.Refusal(); }
  std::int64_t ReplaysShown() const { return shell_.ReplaysShown(); }
  std::int64_t ShownScore() const { return shell_.ShownScore(); }
  std::uint64_t ShownDigest() const { return shell_.ShownDigest(); }
  const std::string& ShownMismatch() const { return shell_.ShownMismatch(); }

  // How many of the player's games have finished, and the last one as a replay file's bytes
  // (empty before the first).
  std::int64_t GamesKept() const { return recorder_.GamesKept(); }
  std::vector<std::uint8_t> LastGameFile() const;
  // The name the last game's file is saved under, as the desktop's recorder names it.
  std::string LastGameName() const;

  // The shell whose replay a viewer watches.
  ReplayShell& Shell() { return shell_; }

  void LoopStarting() override { shell_.LoopStarting(); }
  void FrameStarting() override { shell_.FrameStarting(); }
  RulesSource* Source() override { return shell_.Source(); }
  void StepsDone() override { shell_.StepsDone(); }
  // A fault while a replay is shown ends it (as shown, with the fault as its disagreement); in
  // the player's own game it is not caught.
  bool StepsFailed(const std::exception& fault) override { return shell_.StepsFailed(fault); }
  std::int64_t ShowNotBeforeNs() override { return shell_.ShowNotBeforeNs(); }

 private:
  ReplayRecorder recorder_;
  ReplayShell shell_;  // after the recorder: the replay shown ends before the recorder goes
};

}  // namespace replay
