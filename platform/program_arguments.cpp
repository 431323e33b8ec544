#include <cstddef>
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

namespace {

// "2027-01-05": the day of --daily DATE, as against a file name.
bool LooksLikeDate(std::string_view text) {
  if (text.size() != 10) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

}  // namespace

bool MayUseStartFolder(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 &&
      (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "--version")) {
    return true;
  }
  // Only --record FOLDER and --daily [DATE], in any order; anything else names a file, or is
  // refused before the game starts.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--record" && i + 1 < arguments.size()) {
      ++i;  // the folder
    } else if (argument == "--daily") {
      if (i + 1 < arguments.size() && LooksLikeDate(arguments[i + 1])) ++i;
    } else if (!(argument.starts_with("--record=") && argument.size() > 9) &&
               !argument.starts_with("--daily=")) {
      return false;
    }
  }
  return true;
}

void RememberLaunchFolder() {
  if (!LaunchFolder().empty()) return;
  std::error_code ignored;
  LaunchFolder() = std::filesystem::current_path(ignored);
}

std::filesystem::path FromLaunchFolder(const std::filesystem::path& path) {
  if (path.is_absolute() || LaunchFolder().empty()) return path;
  return LaunchFolder() / path;
}

}  // namespace platform
