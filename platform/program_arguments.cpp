/*
 * Keeps one folder in a function-local static and joins relative paths to it.
 */
#include <system_error>

#include "platform/program_arguments.h"

namespace platform {

namespace {

std::filesystem::path& LaunchFolder() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

void RememberLaunchFolder() {
  if (!LaunchFolder().empty()) return;
  // On failure the folder stays empty, so relative paths pass unchanged and a later call tries
  // again.
  std::error_code ignored;
  LaunchFolder() = std::filesystem::current_path(ignored);
}

std::filesystem::path FromLaunchFolder(const std::filesystem::path& path) {
  if (path.is_absolute() || LaunchFolder().empty()) return path;
  return LaunchFolder() / path;
}

}  // namespace platform
