// Part of the Windows program only: chooses the working folder before the game's static
// initialisation opens the logs in it. Double-clicking puchimeran.exe starts it in its own
// folder, beside data/; a replay opened by a double-click (the installer registers .replay files)
// or a shortcut may start it anywhere, often in the replay's folder. A start that opens a file
// always works in the program's own folder: a replay may have come with a data/ of whoever sent
// it, whose models, textures and music must not be loaded, nor the logs written beside it. A
// start that opens none stays where it was started when that folder holds the game's models, and
// otherwise works in its own folder when that one does. Paths on the command line are still taken
// from the folder it was started in.
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/program_arguments.h"

namespace {

bool HoldsTheGame(const std::filesystem::path& folder) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(folder / "data" / "model" / "block.mqo", ignored);
}

// The folder puchimeran.exe lies in, or an empty path.
std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

// Priority 101 runs before every static initialiser without one (the logs open in one of those).
__attribute__((constructor(101))) void ChooseWorkingFolderAtStart() {
  platform::RememberLaunchFolder();
  // The wide command line: argc and argv are not needed to read it.
  const bool opensFile = !platform::MayUseStartFolder(platform::ProgramArguments(0, nullptr));
  if (!opensFile && HoldsTheGame(".")) return;
  const std::filesystem::path own = ProgramFolder();
  if (!own.empty() && (opensFile || HoldsTheGame(own))) SetCurrentDirectoryW(own.c_str());
}

}  // namespace
