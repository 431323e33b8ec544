#include "platform/linux/working_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/kit_message.h"
#include "platform/log_file.h"
#include "platform/program_arguments.h"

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

std::string OthersFolder(const fs::path& path) {
  return path.string() + ": belongs to another user";
}

// Whether someone besides the folder's owner may write into it: its others, or its group
// unless that is the owner's private group (installed with umask 002, folders are writable by
// the group).
bool OthersMayWrite(const struct stat& info) {
  if ((info.st_mode & S_IWOTH) != 0) return true;
  return (info.st_mode & S_IWGRP) != 0 && !IsPrivateGroup(info.st_uid, info.st_gid);
}

// The owner and others-writable checks of a folder the logs are emptied in.
bool CheckOwnFolder(const fs::path& path, const struct stat& info, std::string* error) {
  if (!S_ISDIR(info.st_mode)) {
    *error = path.string() + ": not a folder";
    return false;
  }
  if (info.st_uid != geteuid() || OthersMayWrite(info)) {
    *error = path.string() + ": belongs to another user or others may write into it";
    return false;
  }
  return true;
}

// Like `mkdir -p` with mode 0700 for every folder it makes, but a folder is made only inside a
// folder of this user's.
bool MakeFolders(const fs::path& folder, std::string* error) {
  fs::path sofar;
  for (const fs::path& part : folder) {
    const fs::path parent = sofar;
    sofar /= part;
    struct stat info {};
    if (stat(sofar.c_str(), &info) == 0) continue;
    if (errno != ENOENT) {
      *error = Reason(sofar, errno);
      return false;
    }
    struct stat parentInfo {};
    if (stat(parent.c_str(), &parentInfo) != 0) {
      *error = Reason(parent, errno);
      return false;
    }
    if (parentInfo.st_uid != geteuid()) {
      *error = OthersFolder(parent) + "; no folder is made in it";
      return false;
    }
    if (mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = Reason(sofar, errno);
      return false;
    }
  }
  return true;
}

// Every folder above `folder` up to `base`, `base` included, belongs to this user.
bool OwnedUpToBase(const fs::path& base, const fs::path& folder, std::string* error) {
  fs::path top = base.lexically_normal();
  if (!top.has_filename() && top.has_parent_path() && top != top.root_path()) {
    top = top.parent_path();  // "/x/state/" is "/x/state"
  }
  for (fs::path at = folder.parent_path();; at = at.parent_path()) {
    struct stat info {};
    if (stat(at.c_str(), &info) != 0) {
      *error = Reason(at, errno);
      return false;
    }
    if (info.st_uid != geteuid()) {
      *error = OthersFolder(at);
      return false;
    }
    if (at.lexically_normal() == top || at == at.parent_path()) return true;
  }
}

// Makes `data` in the open folder a link to `installedData`, unless it is the player's own.
bool LinkData(int folder, const fs::path& path, const fs::path& installedData, std::string* error) {
  const fs::path link = path / "data";
  struct stat info {};
  if (fstatat(folder, "data", &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISLNK(info.st_mode)) return true;  // the player's own data folder
    char target[PATH_MAX];
    const ssize_t length = readlinkat(folder, "data", target, sizeof target);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof target &&
        std::string_view(target, static_cast<std::size_t>(length)) == installedData.native()) {
      return true;
    }
    if (unlinkat(folder, "data", 0) != 0) {
      *error = Reason(link, errno);
      return false;
    }
  }
  if (symlinkat(installedData.c_str(), folder, "data") != 0) {
    *error = Reason(link, errno);
    return false;
  }
  return true;
}

}  // namespace

bool IsPrivateGroup(uid_t owner, gid_t group) {
  // Read before any other thread runs (the working folder is chosen ahead of main), so the
  // plain, non-reentrant look-ups serve.
  const struct passwd* user = getpwuid(owner);
  if (user == nullptr || user->pw_name == nullptr) return false;
  const std::string name = user->pw_name;
  const struct group* entry = getgrgid(group);
  if (entry == nullptr || entry->gr_name == nullptr || name != entry->gr_name) return false;
  for (char** member = entry->gr_mem; member != nullptr && *member != nullptr; ++member) {
    if (name != *member) return false;
  }
  // Nobody else has it as their own group either.
  bool alone = true;
  setpwent();
  while (const struct passwd* other = getpwent()) {
    if (other->pw_gid == group && other->pw_uid != owner) {
      alone = false;
      break;
    }
  }
  endpwent();
  return alone;
}

fs::path InstalledDataFolder(const fs::path& executable, std::string* refusal) {
  if (!executable.is_absolute()) return {};
  const fs::path bin = executable.parent_path();
  const fs::path data = (bin / PUCHIMERAN_DATA_FROM_BIN).lexically_normal();
  std::error_code ignored;
  if (!fs::is_directory(data, ignored)) return {};
  // The prefix: where the ".." parts of the way from bin/ to the data lead.
  fs::path prefix = bin;
  for (const fs::path& part : fs::path(PUCHIMERAN_DATA_FROM_BIN)) {
    if (part != "..") break;
    prefix = prefix.parent_path();
  }
  prefix = prefix.lexically_normal();
  // Every folder from the data up to the prefix is a real folder of root's or this user's that
  // nobody else may write into; above the prefix, a folder others may write into needs the
  // sticky bit (as /tmp has), so that nobody else can rename what lies in it. Otherwise the
  // data may be anyone's: a program built in a shared folder (/tmp/b/puchimeran) would take
  // /tmp/share/puchimeran/data, which anyone can make.
  bool abovePrefix = false;
  for (fs::path at = data;; at = at.parent_path()) {
    if (at == prefix) abovePrefix = true;
    struct stat info {};
    const char* why = nullptr;
    if (lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      why = "not a folder";
    } else if (info.st_uid != 0 && info.st_uid != geteuid()) {
      why = "belongs to another user";
    } else if (OthersMayWrite(info) &&
               (at == prefix || !abovePrefix || (info.st_mode & S_ISVTX) == 0)) {
      why = "others may write into it";
    }
    if (why != nullptr) {
      if (refusal != nullptr) *refusal = data.string() + " not used: " + at.string() + " " + why;
      return {};
    }
    if (at == at.parent_path()) return data;
  }
}

fs::path StateBase(const char* xdgStateHome, const char* home) {
  // Relative values are ignored: they would name a folder below wherever the game was started.
  if (IsAbsolute(xdgStateHome)) return xdgStateHome;
  if (IsAbsolute(home)) return home;
  return {};
}

fs::path StateFolder(const char* xdgStateHome, const char* home) {
  const fs::path base = StateBase(xdgStateHome, home);
  if (base.empty()) return {};
  if (IsAbsolute(xdgStateHome)) return base / "puchimeran";
  return base / ".local" / "state" / "puchimeran";
}

bool IsGameFolder(const fs::path& folder, std::string* error) {
  for (const char* model : {"data/model/block.mqo", "data/model/player.mqo"}) {
    struct stat info {};
    if (stat((folder / model).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      *error = (folder / model).string() + ": not there: not the game's folder";
      return false;
    }
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    *error = Reason(folder, errno);
    return false;
  }
  return CheckOwnFolder(folder, info, error);
}

int PrepareStateFolder(const fs::path& base, const fs::path& folder, const fs::path& installedData,
                       std::string* error) {
  if (!MakeFolders(folder, error) || !OwnedUpToBase(base, folder, error)) return -1;
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    // A link fails with ELOOP, or with ENOTDIR since the link itself is no folder.
    struct stat info {};
    if ((errno == ELOOP || errno == ENOTDIR) && lstat(folder.c_str(), &info) == 0) {
      *error = folder.string() + (S_ISLNK(info.st_mode) ? ": a symbolic link" : ": not a folder");
    } else {
      *error = Reason(folder, errno);
    }
    return -1;
  }
  struct stat info {};
  if (fstat(descriptor, &info) != 0) {
    *error = Reason(folder, errno);
  } else if (CheckOwnFolder(folder, info, error) &&
             LinkData(descriptor, folder, installedData, error)) {
    return descriptor;
  }
  close(descriptor);
  return -1;
}

void ChooseWorkingFolder(const std::vector<std::string>& arguments) {
  RememberLaunchFolder();  // the command line's paths are the launch folder's
  std::error_code ignored;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ignored);
  std::string refusal;
  const fs::path installedData = InstalledDataFolder(executable, &refusal);
  if (!refusal.empty())
    KitMessage("installed data %s; the game runs as not installed", refusal.c_str());
  if (installedData.empty()) return;  // not installed (the source tree): as always
  std::string error;
  // A folder of the player's with the game's data, unless a file is opened: a replay sent with
  // a data/ beside it must not bring its own models, textures and music.
  if (MayUseStartFolder(arguments) && IsGameFolder(".", &error)) return;

  const char* xdgStateHome = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  const fs::path folder = StateFolder(xdgStateHome, home);
  error = "neither XDG_STATE_HOME nor HOME is an absolute path";
  if (!folder.empty()) {
    const int descriptor =
        PrepareStateFolder(StateBase(xdgStateHome, home), folder, installedData, &error);
    if (descriptor >= 0) {
      const bool entered = fchdir(descriptor) == 0;
      if (!entered) error = Reason(folder, errno);
      close(descriptor);
      if (entered) return;
    }
  }
  KitMessage("no state folder for the logs (%s); they go to standard output only", error.c_str());
  // Play on the installed data from its own folder, opening no log there: this user may be one
  // who could write into it (root).
  KeepLogsOnStandardOutput();
  [[maybe_unused]] const int moved = chdir(installedData.parent_path().c_str());
}

}  // namespace platform
