#include "app/replay/playback.h"

#include <utility>

#include "app/daily_game.h"
#include "app/replay/bytes.h"
#include "app/replay/reachable_state.h"
#include "app/replay/world_state.h"
#include "platform/kit.h"
#include "platform/kit_message.h"
#include "play/clock.h"
#include "play/game_rules.h"
#include "play/game_state.h"

namespace replay {

namespace {

constexpr std::size_t kFramesPerSecond = 60;

std::string FrameText(std::size_t frame) {
  return "frame " + std::to_string(frame) + " (" + std::to_string(frame / kFramesPerSecond) +
         " s in)";
}

}  // namespace

ReplayPlayback::ReplayPlayback(ReplayData replay, OnMismatch onMismatch)
    : replay_(std::move(replay)), onMismatch_(onMismatch) {}

ReplayPlayback::~ReplayPlayback() {
  if (begun_ && !finished_) Stop();
}

bool ReplayPlayback::Begin(std::string* error) {
  // The player's own generator, given back when the replay ends: the games after it must not
  // all bring the lanes and pickups that follow the recorded game.
  const platform::RandomState playerRandom = KitRandomState();
  // A replay is one game, no longer than a game lasts: checked before anything is put in place.
  GameState start;
  if (PeekGameState(replay_.startState, &start) &&
      !ReadingsFitOneGame(start, replay_.frames.size(), replay_.readings, error)) {
    return false;
  }
  if (!RestoreWorld(replay_.startState, error)) {
    *error = "its start state does not fit this game: " + *error;
    return false;
  }
  highScore_ = g_highScore;
  playerRandom_ = playerRandom;
  // A recorder keeps the shown game as the day's game it is, or as none.
  playerDailyDate_ = DailyDateOfThisGame();
  SetDailyDateOfThisGame(replay_.dailyDate);
  begun_ = true;
  return true;
}

bool ReplayPlayback::Rewind(std::string* error) {
  if (!begun_ || finished_) return false;
  if (!RestoreWorld(replay_.startState, error)) return false;
  frame_ = 0;
  reading_ = 0;
  frameReading_ = 0;
  checkpoint_ = 0;
  finalScore_ = 0;
  finalDigest_ = 0;
  return true;
}

bool ReplayPlayback::RewindTo(std::size_t frame, std::size_t reading,
                              std::span<const std::uint8_t> state, std::string* error) {
  if (!begun_ || finished_) return false;
  if (frame == 0) return Rewind(error);  // frame 0 starts the game again: the start state
  if (frame > frame_ || reading > reading_) {
    *error = "the state kept is of a frame not played yet";
    return false;
  }
  if (!RestoreWorld(state, error)) return false;
  frame_ = frame;
  reading_ = reading;
  frameReading_ = reading;
  // The digests still to check are those of this frame on.
  checkpoint_ = 0;
  while (checkpoint_ < replay_.checkpoints.size() &&
         replay_.checkpoints[checkpoint_].frame < frame) {
    ++checkpoint_;
  }
  finalDigest_ = 0;
  AnnounceGameGoesBack(frame, reading);
  return true;
}

void ReplayPlayback::LoopStarting() {
  if (begun_) return;
  std::string error;
  if (!Begin(&error)) {
    platform::KitMessageToPlayer("the replay is not shown: %s", error.c_str());
    finished_ = true;
  }
}

void ReplayPlayback::TakeKeys(KeySnapshot& keys) {
  if (!begun_ || finished_) return;  // the player's own keys then
  frameReading_ = reading_;
  UnpackKeys(replay_.frames[frame_], keys);
}

void ReplayPlayback::KeepRecordedPace() {
  // Runs once the frame is drawn, so the wait (the frame loop's, until showNotBeforeNs_) ends
  // with the whole frame ready to be shown. Each frame is shown no sooner after the first than
  // it was read when recorded (the frame loop's own pacing keeps it no faster than 60 a second
  // either). A pause longer than a quarter of a second is shortened, so the window keeps
  // answering.
  constexpr std::int64_t kLongestWaitNs = 250'000'000;
  showNotBeforeNs_ = 0;
  if (frameReading_ >= replay_.readings.size()) return;
  const std::int64_t now = NowNs();
  if (frame_ == 0) shownFromNs_ = now;
  std::int64_t due = shownFromNs_ + (replay_.readings[frameReading_] - replay_.readings[0]);
  if (due - now > kLongestWaitNs) {
    shownFromNs_ -= due - now - kLongestWaitNs;
    due = now + kLongestWaitNs;
  }
  showNotBeforeNs_ = due;
}

std::int64_t ReplayPlayback::TakeReading(std::int64_t nowNs) {
  if (!begun_ || finished_) return nowNs;
  if (reading_ == replay_.readings.size()) {
    Disagree("the game reads the clock more often than it did");
    return replay_.readings.empty() ? 0 : replay_.readings.back();
  }
  return replay_.readings[reading_++];
}

void ReplayPlayback::StepsDone() {
  if (!begun_ || finished_) return;
  const std::size_t last = replay_.frames.size() - 1;
  if (mismatch_.empty()) Check(last);
  if (onMismatch_ == OnMismatch::kPlayOn) KeepRecordedPace();
  finalScore_ = g_score;
  // A game that ended early leaves nothing more to show; playing on after a mismatch shows
  // the rest of the recorded keys.
  const bool stop =
      frame_ == last || !g_playing || (!mismatch_.empty() && onMismatch_ == OnMismatch::kStop);
  if (stop) {
    Stop();
    return;
  }
  ++frame_;
}

bool ReplayPlayback::StepsFailed(const std::exception& fault) {
  if (!begun_ || finished_) return false;  // the player's own game: as without a replay
  fault_ = FrameText(frame_) + ": the game fails here (" + fault.what() + ")";
  if (mismatch_.empty()) mismatch_ = fault_;
  if (onMismatch_ == OnMismatch::kPlayOn) {
    platform::KitMessageToPlayer("the replay is ended at %s", fault_.c_str());
  }
  ReturnToTitle();
  finalScore_ = g_score;
  Stop();
  return true;
}

void ReplayPlayback::Check(std::size_t last) {
  if (!g_playing && frame_ < last) {
    Disagree("the game ends here, and did at frame " + std::to_string(last));
    return;
  }
  if (g_playing && frame_ == last) {
    Disagree("the game goes on, and ended here");
    return;
  }
  if (checkpoint_ < replay_.checkpoints.size() &&
      replay_.checkpoints[checkpoint_].frame == frame_) {
    const PartDigests now = DigestWorld();
    const PartDigests& then = replay_.checkpoints[checkpoint_].digests;
    ++checkpoint_;
    std::string parts;
    for (int i = 0; i < kPartCount; ++i) {
      if (now[static_cast<std::size_t>(i)] == then[static_cast<std::size_t>(i)]) continue;
      if (!parts.empty()) parts += ", ";
      parts += PartName(static_cast<Part>(i));
    }
    if (!parts.empty()) {
      Disagree(parts + " differ (digest " + Hex64(CombinedDigest(now)) + ", recorded " +
               Hex64(CombinedDigest(then)) + ")");
      return;
    }
    if (frame_ == last) finalDigest_ = CombinedDigest(now);
  }
  if (frame_ == last && reading_ != replay_.readings.size()) {
    Disagree("the game reads the clock less often than it did");
  }
}

void ReplayPlayback::Disagree(std::string what) {
  if (!mismatch_.empty()) return;
  mismatch_ = FrameText(frame_) + ": " + std::move(what);
  if (onMismatch_ == OnMismatch::kPlayOn) {
    platform::KitMessage("the replay disagrees with this game at %s", mismatch_.c_str());
  }
}

void ReplayPlayback::Stop() {
  finished_ = true;
  g_highScore = highScore_;
  KitRestoreRandomState(playerRandom_);
  SetDailyDateOfThisGame(std::move(playerDailyDate_));
}

}  // namespace replay
