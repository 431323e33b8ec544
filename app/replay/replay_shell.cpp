#include "app/replay/replay_shell.h"

#include <utility>

#include "platform/kit.h"
#include "platform/kit_message.h"
#include "play/game_state.h"

namespace replay {

namespace {

constexpr int kMusicVolumeAfterGame = 48;  // as a game's end leaves it

}  // namespace

void ReplayShell::Keep(ReplayRecorder& recorder, Hears hears) {
  if (!recorder.Enabled()) return;
  recorder_ = &recorder;
  listening_.emplace(recorder, hears);
}

void ReplayShell::Show(std::unique_ptr<ReplayPlayback> playback) {
  pending_ = std::move(playback);
}

void ReplayShell::LoopStarting() {
  loopStarted_ = true;
  BeginPending();
}

void ReplayShell::FrameStarting() {
  if (loopStarted_) BeginPending();
}

void ReplayShell::BeginPending() {
  if (pending_ == nullptr) return;
  // The replay starts from its own state: the player's game, or the replay shown until now,
  // goes. A replay whose state does not fit this game is refused, and the player's game goes
  // on as it was.
  playback_.reset();
  playback_ = std::move(pending_);
  std::string error;
  if (playback_->Begin(&error)) {
    ++replaysBegun_;
    if (recorder_ != nullptr) recorder_->KeepStampOf(&playback_->Replay());
    return;
  }
  platform::KitMessageToPlayer("the replay is not shown: %s", error.c_str());
  ++replaysRefused_;
  refusal_ = std::move(error);
  playback_.reset();
  if (recorder_ != nullptr) recorder_->KeepStampOf(nullptr);
}

bool ReplayShell::StepsFailed(const std::exception& fault) {
  if (playback_ == nullptr || !playback_->StepsFailed(fault)) return false;
  // The game the fault cut off is no finished game, whoever the recorder heard.
  if (recorder_ != nullptr) recorder_->HearingStops();
  return true;
}

void ReplayShell::StepsDone() {
  showNotBeforeNs_ = 0;
  if (recorder_ != nullptr) recorder_->StepsDone();
  if (playback_ == nullptr) return;
  playback_->StepsDone();
  showNotBeforeNs_ = playback_->ShowNotBeforeNs();
  if (!playback_->Finished()) return;
  ++replaysShown_;
  shownScore_ = playback_->FinalScore();
  shownMismatch_ = playback_->Mismatch();
  shownDigest_ = shownMismatch_.empty() ? playback_->FinalDigest() : 0;
  playback_.reset();
  if (recorder_ != nullptr) recorder_->KeepStampOf(nullptr);
}

void ReplayShell::EndShown() {
  if (playback_ == nullptr) return;
  if (recorder_ != nullptr) {
    recorder_->HearingStops();
    recorder_->KeepStampOf(nullptr);
  }
  playback_.reset();  // gives the high score, the generator and the day back
  g_playing = false;
  KitSetMusicVolume(kMusicVolumeAfterGame);
}

}  // namespace replay
