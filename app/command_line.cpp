#include "app/command_line.h"

#include <iostream>
#include <string>

#include "app/entry_point.h"
#include "app/replay/playback.h"
#include "app/replay/recorder.h"
#include "app/replay/replay_file.h"
#include "app/replay/verify.h"
#include "app/version.h"
#include "platform/kit_context.h"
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
      std::cerr << "puchimeran: " << options.error << '\n' << UsageText();
      return kCommandLineError;
    case ProgramOptions::Mode::kHelp:
      std::cout << UsageText() << std::flush;
      return 0;
    case ProgramOptions::Mode::kVersion:
      std::cout << "puchimeran " << kGameVersion << '\n' << std::flush;
      return 0;
    case ProgramOptions::Mode::kVerify:
      return replay::VerifyReplay(GivenPath(options.path), std::cout, std::cerr);
    case ProgramOptions::Mode::kReplay: {
      replay::ReplayData data;
      std::string error;
      if (!replay::LoadReplayFile(GivenPath(options.path), &data, &error)) {
        std::cerr << "puchimeran: " << error << '\n';
        return replay::kUnreadable;
      }
      replay::ReplayPlayback playback(std::move(data), replay::OnMismatch::kPlayOn);
      platform::InstallDevice(makeDevice());
      return RunProgram(&playback);
    }
    case ProgramOptions::Mode::kRecord: {
      replay::ReplayRecorder recorder(GivenPath(options.path));
      platform::InstallDevice(makeDevice());
      return RunProgram(recorder.Enabled() ? &recorder : nullptr);
    }
    case ProgramOptions::Mode::kPlay:
      break;
  }
  platform::InstallDevice(makeDevice());
  return RunProgram();
}
