// A folder of one test's own under the system's temporary folder: made under a name no other
// test or run can hold at the same time (unit tests of several builds run side by side), and
// removed, with only what is in it, when the object goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempFolder {
 public:
  explicit TempFolder(std::string_view name = "puchimeran-test") {
    namespace fs = std::filesystem;
    std::random_device entropy;
    std::mt19937_64 draw((std::uint64_t{entropy()} << 32) ^ entropy());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path candidate = base / (std::string(name) + "-" + std::to_string(draw()));
      std::error_code error;
      // Made here or not at all: a name that already exists is someone else's.
      if (fs::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("no temporary folder could be made under " + base.string());
  }
  ~TempFolder() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // A test may have taken the write permission away to see a refusal.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
