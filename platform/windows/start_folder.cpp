// Part of the Windows program only: chooses the working folder before the game's static
// initialisation opens the logs in it. Double-clicking puchimeran.exe starts it in its own
// folder, beside data/; a replay opened by a double-click (the installer registers .replay files)
// or a shortcut may start it anywhere, often in the replay's folder. When the folder it was
// started in does not hold the game's models and the program's own folder does, the game works
// in its own folder (and writes its logs there, as when it is double-clicked); paths on the
// command line are still taken from the folder it was started in.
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

// Priority 101 runs before every static initialiser without one (the logs open in one of those).
__attribute__((constructor(101))) void ChooseWorkingFolderAtStart() {
  platform::RememberLaunchFolder();
  if (HoldsTheGame(".")) return;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return;
    path.resize(path.size() * 2);
  }
  const std::filesystem::path own = std::filesystem::path(path).parent_path();
  if (HoldsTheGame(own)) SetCurrentDirectoryW(own.c_str());
}

}  // namespace
