// The kit's paths are UTF-8 text. std::filesystem::path takes them as UTF-8 only when told so;
// a plain char string would be read in the system's code page on Windows, and Japanese names
// would not open. Built from char8_t, the path holds the right wide characters there (and the
// same bytes on Linux), and files are opened through the wide-character API.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform
