#include "app/replay/replay_desk.h"

#include <utility>

#include "platform/kit_message.h"

namespace replay {

ReplayDesk::ReplayDesk() : recorder_(ReplayRecorder::InMemory{}) {}

ReplayDesk::~ReplayDesk() = default;

bool ReplayDesk::Watch(std::span<const std::uint8_t> file, std::string* error) {
  ReplayData data;
  if (!DecodeReplay(file, &data, error)) return false;
  pending_ = std::make_unique<ReplayPlayback>(std::move(data), OnMismatch::kPlayOn);
  return true;
}

std::vector<std::uint8_t> ReplayDesk::LastGameFile() const {
  if (recorder_.GamesKept() == 0) return {};
  return EncodeReplay(recorder_.LastGame());
}

std::string ReplayDesk::LastGameName() const {
  const ReplayData& game = recorder_.LastGame();
  return ReplayFileName(game.recordedAt, game.finalScore);
}

void ReplayDesk::LoopStarting() {
  loopStarted_ = true;
}

void ReplayDesk::FrameStarting() {
  if (pending_ == nullptr || !loopStarted_) return;
  // The replay starts from its own state: the player's game, or the replay shown until now,
  // goes. A replay whose state does not fit this game is refused, and the player's game goes
  // on as it was. A replay shown here is not kept as a game: the recorder stands aside.
  playback_.reset();
  playback_ = std::move(pending_);
  std::string error;
  if (playback_->Begin(&error)) {
    recorder_.Drop();
    ++replaysBegun_;
  } else {
    platform::KitMessage("the replay is not shown: %s", error.c_str());
    ++replaysRefused_;
    refusal_ = std::move(error);
    playback_.reset();
    recorder_.Resume();
  }
}

bool ReplayDesk::StepsFailed(const std::exception& fault) {
  return playback_ != nullptr && playback_->StepsFailed(fault);
}

void ReplayDesk::StepsDone() {
  showNotBeforeNs_ = 0;
  if (playback_ == nullptr) {
    recorder_.StepsDone();
    return;
  }
  playback_->StepsDone();
  showNotBeforeNs_ = playback_->ShowNotBeforeNs();
  if (!playback_->Finished()) return;
  ++replaysShown_;
  shownScore_ = playback_->FinalScore();
  shownMismatch_ = playback_->Mismatch();
  shownDigest_ = shownMismatch_.empty() ? playback_->FinalDigest() : 0;
  playback_.reset();
  recorder_.Resume();
}

}  // namespace replay
