#include "app/command_line.h"

#include <iostream>
#include <optional>
#include <string>

#include "app/daily_game.h"
#include "app/entry_point.h"
#include "app/replay/playback.h"
#include "app/replay/recorder.h"
#include "app/replay/replay_file.h"
#include "app/replay/replay_shell.h"
#include "app/replay/replay_viewer.h"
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
      return replay::VerifyReplay(
          GivenPath(options.path), std::cout, std::cerr,
          options.json ? replay::VerifyReport::kJson : replay::VerifyReport::kPlain);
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
        // The same line on standard error, and a message box where there is no console.
        platform::KitMessageToPlayer("%s", error.c_str());
        return replay::kUnreadable;
      }
      // Said where the player sees it: a game opened from Explorer has no console.
      platform::KitMessageToPlayer("%s; the game starts without it", error.c_str());
      data.reset();
    }
  }

  // The replay shown, if any, is the rules' source until it ends; the recorder keeps what the
  // rules got: the shown game as played (byte for byte the replay's own), then the player's.
  std::optional<replay::ReplayRecorder> recorder;
  if (record) recorder.emplace(GivenPath(options.path));
  replay::ReplayShell replays;
  if (recorder) replays.Keep(*recorder, Hears::kEverySource);
  if (data) {
    replays.Show(
        std::make_unique<replay::ReplayPlayback>(std::move(*data), replay::OnMismatch::kPlayOn));
  }
  // Today's game (never with a replay shown) puts the day's start in place as each game starts.
  // It keeps the world as the first game finds it, which is the world as built: nothing moves
  // on the title.
  std::optional<DailyGames> daily;
  if (options.daily) daily.emplace(options.dailyDate);

  platform::InstallDevice(makeDevice());
  // Without a replay or a recorder the frames are the player's alone, watched by nobody.
  const bool watched = replays.Showing() || (recorder && recorder->Enabled());
  // The viewer's keys act only while a replay shows.
  replay::ReplayViewer viewer(replays, replays);
  return RunProgram(watched ? &viewer : nullptr);
}
