#include "app/replay/replay_viewer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/replay/pacing.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "platform/kit_message.h"
#include "platform/local_time.h"
#include "play/clock.h"

namespace replay {

namespace {

// In the row below the overlay's lowest (the left column ends at 128, the right one, the stocked
// sub armament's, at 192), at the left, in the overlay's font and white with a black edge like
// its lines: it covers none of the overlay's rows at any size of the draw area (the page's follows
// its window, and a phone's is wide and low).
constexpr int kMarkX = 0;
constexpr int kMarkY = 192;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0;

// The most time a pass spends on frames that are not drawn: the rest of the frame's budget is
// the picture's. Playing on past it would only make the window stop answering.
constexpr std::int64_t kPlayAheadBudgetNs = 10'000'000;
// Further behind or ahead of its time than this, the view starts counting afresh from where it
// is: a long pause in the recording is shortened, and a view that cannot keep up goes on at
// the pace it can, rather than racing once it could.
constexpr std::int64_t kMostOffTimeNs = 250'000'000;

struct KeyCommand {
  std::uint8_t key;
  ViewerCommand command;
};
constexpr KeyCommand kKeyCommands[] = {
    {kKeySpace, ViewerCommand::kPause},  {kKeyPadStart, ViewerCommand::kPause},
    {kKeyRight, ViewerCommand::kFaster}, {kKeyPadRightShoulder, ViewerCommand::kFaster},
    {kKeyLeft, ViewerCommand::kSlower},  {kKeyPadLeftShoulder, ViewerCommand::kSlower},
    {kKeyPageUp, ViewerCommand::kBack},  {kKeyPageDown, ViewerCommand::kForward},
    {kKeyEscape, ViewerCommand::kEnd},
};

// "1:30" for 90 seconds and a little more.
std::string MinutesSeconds(std::int64_t ns) {
  const std::int64_t seconds = ns / 1'000'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::string LocalDate(std::int64_t secondsSince1970) {
  const std::tm local = platform::LocalTime(static_cast<std::time_t>(secondsSince1970));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

}  // namespace

ReplayViewer::ReplayViewer(FrameObserver& inner, ReplayShell& shell)
    : inner_(inner), shell_(shell) {
  commands_.reserve(16);
}

void ReplayViewer::Command(ViewerCommand command) {
  if (commands_.size() < 16) commands_.push_back(command);
}

void ReplayViewer::JumpTo(double fraction) {
  jumpFraction_ = std::clamp(fraction, 0.0, 1.0);
}

bool ReplayViewer::Watching() {
  const ReplayPlayback* playing = shell_.Playing();
  return playing != nullptr && !playing->Finished();
}

void ReplayViewer::StartWatching(const ReplayData& replay) {
  // readings[0] is the game's start, read in frame 0; readings[f + 1] is frame f's end test.
  // A replay that reads the clock otherwise (it disagrees with this game anyway) gets times
  // that never step back and the paced frame's length where readings are missing.
  const std::size_t frames = replay.frames.size();
  frameTimes_.assign(frames, 0);
  const std::int64_t start = replay.readings.empty() ? 0 : replay.readings.front();
  std::int64_t latest = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::int64_t time = f + 1 < replay.readings.size()
                                  ? replay.readings[f + 1] - start
                                  : latest + (f == 0 ? 0 : kFrameBudgetNs);
    latest = std::max(latest, time);
    frameTimes_[f] = latest;
  }
  lengthNs_ = frames == 0 ? 0 : frameTimes_.back();
  positionNs_ = 0;
  date_ = LocalDate(replay.recordedAt);
  snapshots_.Clear();
  paused_ = false;
  speed_ = 0;
  commands_.clear();
  jumpFraction_ = -1.0;
  KitReadKeyboard(keysBefore_.data());  // keys held as it starts do not count as presses
}

std::int64_t ReplayViewer::FrameTimeNs(std::size_t frame) const {
  if (frameTimes_.empty()) return 0;
  return frameTimes_[std::min(frame, frameTimes_.size() - 1)];
}

std::int64_t ReplayViewer::DueNs(std::size_t frame) const {
  return anchorWallNs_ + (FrameTimeNs(frame) - FrameTimeNs(anchorFrame_)) / Speed();
}

void ReplayViewer::Anchor(std::size_t frame) {
  anchorWallNs_ = NowNs();
  anchorFrame_ = frame;
}

void ReplayViewer::ReadKeys() {
  KitReadKeyboard(keys_.data());
  for (const KeyCommand& entry : kKeyCommands) {
    if (keys_[entry.key] == 1 && keysBefore_[entry.key] != 1) Command(entry.command);
  }
  keysBefore_ = keys_;
}

void ReplayViewer::Apply(ViewerCommand command) {
  ReplayPlayback* playing = shell_.Playing();
  if (playing == nullptr || playing->Finished()) return;
  switch (command) {
    case ViewerCommand::kPause:
      paused_ = !paused_;
      if (paused_) {
        DrawWorldAgain(playerModel_);  // the same picture, with the mark saying so
        DrawMark();
      }
      break;
    case ViewerCommand::kFaster:
      speed_ = std::min(speed_ + 1, kViewerSpeeds.size() - 1);
      break;
    case ViewerCommand::kSlower:
      speed_ = speed_ == 0 ? 0 : speed_ - 1;
      break;
    case ViewerCommand::kBack:
      Jump(positionNs_ - kJumpNs);
      break;
    case ViewerCommand::kForward:
      Jump(positionNs_ + kJumpNs);
      break;
    case ViewerCommand::kEnd:
      shell_.EndShown();
      DrawWorldAgain(playerModel_);  // the title, over the world as the replay left it
      break;
  }
  // The time counts afresh from the frame it stands at (a jump may have ended the replay).
  if (Watching()) Anchor(shell_.Playing()->NextFrame());
}

void ReplayViewer::Jump(std::int64_t targetNs) {
  // The first frame at or past the time asked for; past the end, the last frame, which ends
  // the replay as its own end does.
  const auto at = std::lower_bound(frameTimes_.begin(), frameTimes_.end(), targetNs);
  const std::size_t target = at == frameTimes_.end()
                                 ? frameTimes_.size() - 1
                                 : static_cast<std::size_t>(at - frameTimes_.begin());
  ReplayPlayback* playing = shell_.Playing();
  if (target < playing->NextFrame()) {
    // Back to the nearest state kept at or before it, or to the start; a recorder keeping the
    // replay is cut back with it, so it keeps each frame once.
    const ReplaySnapshot* from = snapshots_.AtOrBefore(target);
    std::string error;
    const bool back = from != nullptr
                          ? playing->RewindTo(from->frame, from->reading, from->state, &error)
                          : playing->Rewind(&error);
    if (!back) {
      platform::KitMessageToPlayer("the replay cannot go back: %s", error.c_str());
      shell_.EndShown();
      return;
    }
  }
  // Every frame up to the one asked for is played, unseen; that one is shown.
  while (Watching() && shell_.Playing()->NextFrame() < target) RunFrame(false);
  if (Watching()) RunFrame(true);
}

void ReplayViewer::RunFrame(bool shown) {
  if (!shown) KitSetFramesShown(0);
  RunGameFrame(playerModel_, this);
  if (!shown) KitSetFramesShown(1);
}

void ReplayViewer::PlayOn() {
  // The frames due before the next pass are played, all but the last unseen; the last is shown
  // when it is due, as the recorded pace has it.
  const std::int64_t passStart = NowNs();
  const std::int64_t horizon = passStart + kFrameBudgetNs;
  const std::size_t frames = frameTimes_.size();
  for (;;) {
    if (!Watching()) return;
    const std::size_t next = shell_.Playing()->NextFrame();
    const bool moreDue = next + 1 < frames && DueNs(next + 1) <= horizon;
    if (!moreDue || NowNs() - passStart >= kPlayAheadBudgetNs) break;
    RunFrame(false);
  }
  const std::size_t shown = shell_.Playing()->NextFrame();
  if (passStart - DueNs(shown) > kMostOffTimeNs) Anchor(shown);
  if (DueNs(shown) - passStart > kMostOffTimeNs) {
    anchorWallNs_ -= DueNs(shown) - passStart - kMostOffTimeNs;
  }
  showNotBeforeNs_ = DueNs(shown);
  RunFrame(true);
}

void ReplayViewer::FollowShell() {
  if (!Watching()) {
    watching_ = nullptr;
    snapshots_.Clear();
    return;
  }
  const ReplayData& replay = shell_.Playing()->Replay();
  if (watching_ == &replay) return;
  watching_ = &replay;
  StartWatching(replay);
  Anchor(shell_.Playing()->NextFrame());
}

void ReplayViewer::RunFrames(ModelHandle playerModel) {
  playerModel_ = playerModel;
  showNotBeforeNs_ = 0;
  FollowShell();
  viewerPaces_ = watching_ != nullptr;
  if (!viewerPaces_) {
    // The player's game, or a replay beginning in this frame (at the top of the frame, from
    // the shell), at its own pace.
    RunGameFrame(playerModel, this);
    return;
  }
  ReadKeys();
  const std::vector<ViewerCommand> commands = commands_;
  commands_.clear();
  for (const ViewerCommand command : commands) Apply(command);
  if (jumpFraction_ >= 0.0 && Watching()) {
    const double fraction = jumpFraction_;
    jumpFraction_ = -1.0;
    Jump(static_cast<std::int64_t>(fraction * static_cast<double>(lengthNs_)));
    Anchor(shell_.Playing() != nullptr ? shell_.Playing()->NextFrame() : 0);
    return;
  }
  if (!Watching()) return;  // ended, or a jump went past the end: the title shows
  if (paused_) return;      // the picture stays as it is drawn
  PlayOn();
}

void ReplayViewer::StepsDone() {
  inner_.StepsDone();
  FollowShell();
  if (watching_ == nullptr) return;
  snapshots_.KeepAfterFrame(*shell_.Playing());
  const std::size_t next = shell_.Playing()->NextFrame();
  positionNs_ = FrameTimeNs(next == 0 ? 0 : next - 1);
  DrawMark();
}

std::int64_t ReplayViewer::ShowNotBeforeNs() {
  return viewerPaces_ ? showNotBeforeNs_ : inner_.ShowNotBeforeNs();
}

void ReplayViewer::DrawMark() {
  std::string text =
      "リプレイ " + date_ + " " + MinutesSeconds(positionNs_) + " / " + MinutesSeconds(lengthNs_);
  if (paused_) {
    text += " 停止";
  } else {
    text += " ×" + std::to_string(Speed());
  }
  KitDrawText(kMarkX, kMarkY, text, kWhite, kBlack);
}

}  // namespace replay
