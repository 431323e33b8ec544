#include "platform/linux/working_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/kit_message.h"

// The installed data relative to the installed executable's folder (set by the build from its
// install folders).
#ifndef PUCHIMERAN_DATA_FROM_BIN
#define PUCHIMERAN_DATA_FROM_BIN "../share/puchimeran/data"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

bool IsAbsolute(const char* value) {
  return value != nullptr && value[0] == '/';
}

std::string Reason(const fs::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

// Like `mkdir -p` with mode 0700 for every folder it makes.
bool MakeFolders(const fs::path& folder, std::string* error) {
  fs::path sofar;
  for (const fs::path& part : folder) {
    sofar /= part;
    if (mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = Reason(sofar, errno);
      return false;
    }
  }
  return true;
}

}  // namespace

fs::path InstalledDataFolder(const fs::path& executable) {
  if (!executable.is_absolute()) return {};
  const fs::path data = (executable.parent_path() / PUCHIMERAN_DATA_FROM_BIN).lexically_normal();
  std::error_code ignored;
  return fs::is_directory(data, ignored) ? data : fs::path();
}

fs::path StateFolder(const char* xdgStateHome, const char* home) {
  // Relative values are ignored: they would name a folder below wherever the game was started.
  if (IsAbsolute(xdgStateHome)) return fs::path(xdgStateHome) / "puchimeran";
  if (IsAbsolute(home)) return fs::path(home) / ".local" / "state" / "puchimeran";
  return {};
}

bool PrepareStateFolder(const fs::path& folder, const fs::path& installedData, std::string* error) {
  if (!MakeFolders(folder, error)) return false;
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    *error = Reason(folder, errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = folder.string() + ": not a folder";
    return false;
  }
  if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    *error = folder.string() + ": belongs to another user or others may write into it";
    return false;
  }

  const fs::path link = folder / "data";
  struct stat linkInfo {};
  if (lstat(link.c_str(), &linkInfo) == 0) {
    if (!S_ISLNK(linkInfo.st_mode)) return true;  // the player's own data folder
    std::error_code ignored;
    if (fs::read_symlink(link, ignored) == installedData) return true;
    if (unlink(link.c_str()) != 0) {
      *error = Reason(link, errno);
      return false;
    }
  }
  if (symlink(installedData.c_str(), link.c_str()) != 0) {
    *error = Reason(link, errno);
    return false;
  }
  return true;
}

void ChooseWorkingFolder() {
  std::error_code ignored;
  if (fs::is_directory("data", ignored)) return;  // the source tree, or a prepared folder
  const fs::path executable = fs::read_symlink("/proc/self/exe", ignored);
  const fs::path installedData = InstalledDataFolder(executable);
  if (installedData.empty()) return;  // not installed: as always

  const fs::path folder = StateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  std::string error = "neither XDG_STATE_HOME nor HOME is an absolute path";
  if (!folder.empty() && PrepareStateFolder(folder, installedData, &error)) {
    if (chdir(folder.c_str()) == 0) return;
    error = Reason(folder, errno);
  }
  KitMessage("no state folder for the logs (%s); they go to standard output only", error.c_str());
  // Play on the installed data from its own folder, where a player cannot create the logs. Where
  // this user could write there (root), stay put rather than write into the system's folders.
  const fs::path installed = installedData.parent_path();
  if (access(installed.c_str(), W_OK) == 0) return;
  [[maybe_unused]] const int moved = chdir(installed.c_str());
}

}  // namespace platform
