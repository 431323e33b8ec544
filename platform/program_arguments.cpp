#include <string_view>
#include <system_error>

#include "platform/program_arguments.h"

namespace platform {

namespace {

std::filesystem::path& LaunchFolder() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

bool MayUseStartFolder(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return true;
  const std::string_view first = arguments[0];
  if (arguments.size() == 1) {
    return first == "--help" || first == "-h" || first == "--version" ||
           (first.starts_with("--record=") && first.size() > 9);
  }
  // Anything else names a file, or is refused before the game starts.
  return arguments.size() == 2 && first == "--record";
}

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
