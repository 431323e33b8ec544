#include "app/command_line.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "app/entry_point.h"
#include "app/replay/playback.h"
#include "app/replay/recorder.h"
#include "app/replay/replay_file.h"
#include "app/replay/verify.h"
#include "app/version.h"
#include "platform/kit_context.h"
#include "platform/kit_message.h"
#include "platform/printable_text.h"
#include "platform/program_arguments.h"
#include "platform/utf8_path.h"

namespace {

constexpr int kCommandLineError = 2;

std::filesystem::path GivenPath(const std::string& utf8) {
  return platform::FromLaunchFolder(platform::PathFromUtf8(utf8));
}

// Two observers of every frame, one inside the other: the first sees the frame start first and
// the finished steps last. (The recorder takes its digest before the replay, at its end, gives
// the player's generator back. The keys and readings a replay puts in reach the recorder
// through the rules' input, where the replay stands in front of it.)
class ObserverPair final : public FrameObserver {
 public:
  ObserverPair(FrameObserver* first, FrameObserver* second) : first_(first), second_(second) {}
  void LoopStarting() override {
    first_->LoopStarting();
    second_->LoopStarting();
  }
  void FrameStarting() override {
    first_->FrameStarting();
    second_->FrameStarting();
  }
  void StepsDone() override {
    second_->StepsDone();
    first_->StepsDone();
  }
  // The replay's fault ends the replay; the recorder's own game is the player's.
  bool StepsFailed(const std::exception& fault) override {
    return first_->StepsFailed(fault) || second_->StepsFailed(fault);
  }
  std::int64_t ShowNotBeforeNs() override {
    return std::max(first_->ShowNotBeforeNs(), second_->ShowNotBeforeNs());
  }

 private:
  FrameObserver* first_;
  FrameObserver* second_;
};

}  // namespace

int RunCommandLine(const ProgramOptions& options,
                   const std::function<std::unique_ptr<platform::Device>()>& makeDevice) {
  switch (options.mode) {
    case ProgramOptions::Mode::kError:
      std::cerr << "puchimeran: " << platform::PrintableText(options.error) << '\n' << UsageText();
      return kCommandLineError;
    case ProgramOptions::Mode::kHelp:
      std::cout << UsageText() << std::flush;
      return 0;
    case ProgramOptions::Mode::kVersion:
      std::cout << "puchimeran " << kGameVersion << '\n' << std::flush;
      return 0;
    case ProgramOptions::Mode::kVerify:
      return replay::VerifyReplay(GivenPath(options.path), std::cout, std::cerr);
    case ProgramOptions::Mode::kPlay:
    case ProgramOptions::Mode::kRecord:
    case ProgramOptions::Mode::kReplay:
    case ProgramOptions::Mode::kOpen:
      break;  // the window, below
  }
  for (const std::string& name : options.ignored) {
    platform::KitMessage("\"%s\" is left alone: one replay is shown at a time", name.c_str());
  }

  // The replay to show first, if any: --replay's must be readable; a file opened with the
  // game that is not a replay is named, and the player gets the game all the same.
  const bool record = options.mode == ProgramOptions::Mode::kRecord;
  std::string shown;
  if (record) {
    shown = options.replay;
  } else if (options.mode != ProgramOptions::Mode::kPlay) {
    shown = options.path;
  }
  std::optional<replay::ReplayData> data;
  if (!shown.empty()) {
    data.emplace();
    std::string error;
    if (!replay::LoadReplayFile(GivenPath(shown), &*data, &error)) {
      if (options.mode == ProgramOptions::Mode::kReplay) {
        std::cerr << "puchimeran: " << platform::PrintableText(error) << '\n';
        return replay::kUnreadable;
      }
      // Said where the player sees it: a game opened from Explorer has no console.
      platform::KitMessageToPlayer("%s; the game starts without it", error.c_str());
      data.reset();
    }
  }

  // The recorder sees the frames after the replay has put its keys in: it keeps the shown game
  // as played, and the player's games after it. (Made before the replay, and so gone after it.)
  std::optional<replay::ReplayRecorder> recorder;
  if (record) recorder.emplace(GivenPath(options.path));
  std::optional<replay::ReplayPlayback> playback;
  if (data) playback.emplace(std::move(*data), replay::OnMismatch::kPlayOn);
  FrameObserver* const recording = recorder && recorder->Enabled() ? &*recorder : nullptr;
  FrameObserver* const showing = playback ? &*playback : nullptr;
  ObserverPair both(showing, recording);

  platform::InstallDevice(makeDevice());
  return RunProgram(showing != nullptr && recording != nullptr ? &both
                    : showing != nullptr                       ? showing
                                                               : recording);
}
