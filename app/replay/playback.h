// Plays a recorded game: puts its start state in place, hands the game the recorded keys and
// clock readings frame by frame in place of the player's, and compares the game's state with the
// recorded digests as it goes. The high score and the random generator are left as they were
// before. In the window the frames keep the pace at which they were recorded.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/frame_loop.h"
#include "app/replay/replay_file.h"
#include "platform/random.h"
#include "play/rules_input.h"

namespace replay {

// What a disagreement does: a verification stops at the first; a replay in the window reports
// it and goes on showing the recorded keys.
enum class OnMismatch { kStop, kPlayOn };

class ReplayPlayback final : public FrameObserver, public RulesInput {
 public:
  ReplayPlayback(ReplayData replay, OnMismatch onMismatch);
  ~ReplayPlayback() override;
  ReplayPlayback(const ReplayPlayback&) = delete;
  ReplayPlayback& operator=(const ReplayPlayback&) = delete;

  // Restores the start state and becomes the rules' input, in front of the one set before (a
  // recorder goes on seeing the keys, the readings and the game's start: the recorded ones);
  // false with the reason when the state does not fit this game.
  bool Begin(std::string* error);

  // Every frame has been played, or the game ended early, or (kStop) disagreed.
  bool Finished() const { return finished_; }
  // The first disagreement in words ("frame 1234 (20 s in): blocks, debris differ"); empty
  // while there is none.
  const std::string& Mismatch() const { return mismatch_; }
  // The fault the rules ran into while the replay led them ("frame 12 (0 s in): the game fails
  // here (invalid vector subscript)"), which ended it; empty while there is none. The mismatch
  // says the same.
  const std::string& Fault() const { return fault_; }
  std::int64_t FinalScore() const { return finalScore_; }
  std::uint64_t FinalDigest() const { return finalDigest_; }

  // In the window: begins, or says why it cannot and leaves the game to the player.
  void LoopStarting() override;
  void KeysRead(std::array<std::uint8_t, kKeyCount>& keys) override;
  void StepsDone() override;
  std::int64_t ShowNotBeforeNs() override { return showNotBeforeNs_; }
  std::int64_t Reading(std::int64_t nowNs) override;
  void GameStarting() override;
  // Ends the replay with the fault in words (on standard error, and in the window where the
  // player sees it) and brings the title back.
  bool StepsFailed(const std::exception& fault) override;

 private:
  void Check(std::size_t last);
  void KeepRecordedPace();
  void Disagree(std::string what);
  void Stop();

  ReplayData replay_;
  OnMismatch onMismatch_;
  std::size_t frame_ = 0;
  std::size_t reading_ = 0;
  std::size_t checkpoint_ = 0;
  bool begun_ = false;
  bool finished_ = false;
  std::int64_t highScore_ = 0;
  std::size_t frameReading_ = 0;  // the first clock reading of the current frame
  std::int64_t shownFromNs_ = 0;  // when the first frame was ready to be shown, by NowNs
  std::int64_t showNotBeforeNs_ = 0;  // when the current frame may be shown, by NowNs
  platform::RandomState playerRandom_;  // the generator as the replay found it
  RulesInput* outer_ = nullptr;         // the rules' input before the replay began
  std::string mismatch_;
  std::string fault_;
  std::int64_t finalScore_ = 0;
  std::uint64_t finalDigest_ = 0;
};

}  // namespace replay
