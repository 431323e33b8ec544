// Plays a recorded game: puts its start state in place, is the rules' source while it plays (the
// recorded keys and clock readings frame by frame in place of the player's), and compares the
// game's state with the recorded digests as it goes. The high score and the random generator are
// left as they were before. In the window the frames keep the pace at which they were recorded.
// Where it stands is its own (the frame, the reading, the checkpoint it is at), so that the one
// who shows it alone decides which frame comes next.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "app/frame_loop.h"
#include "app/replay/replay_file.h"
#include "platform/random.h"
#include "play/rules_input.h"

namespace replay {

// What a disagreement does: a verification stops at the first; a replay in the window reports
// it and goes on showing the recorded keys.
enum class OnMismatch { kStop, kPlayOn };

class ReplayPlayback final : public FrameObserver, public RulesSource {
 public:
  ReplayPlayback(ReplayData replay, OnMismatch onMismatch);
  ~ReplayPlayback() override;
  ReplayPlayback(const ReplayPlayback&) = delete;
  ReplayPlayback& operator=(const ReplayPlayback&) = delete;

  // Restores the start state; from the next frame on it is the rules' source until it has
  // finished. False with the reason when the state does not fit this game.
  bool Begin(std::string* error);

  // Puts the start state back, to play again from the first frame (a viewer jumping back). The
  // player's high score, generator and day, put aside when it began, stay put aside. False with
  // the reason when the state does not fit (it did when it began).
  bool Rewind(std::string* error);
  // Goes back to a state kept at the top of frame `frame`, when `reading` clock readings had
  // been handed out (a viewer's snapshot, no later than the frame it plays next), to play on
  // from there; the listeners hearing it are told the game goes back. False with the reason
  // when it cannot.
  bool RewindTo(std::size_t frame, std::size_t reading, std::span<const std::uint8_t> state,
                std::string* error);
  // The replay as read, the frame it plays next and the clock reading it hands out next.
  const ReplayData& Replay() const { return replay_; }
  std::size_t NextFrame() const { return frame_; }
  std::size_t NextReading() const { return reading_; }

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
  // Itself while it plays; nullptr before it has begun and once it has finished.
  RulesSource* Source() override { return begun_ && !finished_ ? this : nullptr; }
  void StepsDone() override;
  std::int64_t ShowNotBeforeNs() override { return showNotBeforeNs_; }
  void TakeKeys(KeySnapshot& keys) override;
  std::int64_t TakeReading(std::int64_t nowNs) override;
  // Ends the replay with the fault in words (on standard error, and in the window where the
  // player sees it) and brings the title back; false when the replay has not begun or has
  // finished (the player's own game).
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
  std::size_t frameReading_ = 0;        // the first clock reading of the current frame
  std::int64_t shownFromNs_ = 0;        // when the first frame was ready to be shown, by NowNs
  std::int64_t showNotBeforeNs_ = 0;    // when the current frame may be shown, by NowNs
  platform::RandomState playerRandom_;  // the generator as the replay found it
  std::string playerDailyDate_;         // the date of today's game as the replay found it
  std::string mismatch_;
  std::string fault_;
  std::int64_t finalScore_ = 0;
  std::uint64_t finalDigest_ = 0;
};

}  // namespace replay
