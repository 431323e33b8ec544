// The rooms of the source tree: the game's rules (play/, field/, armament/) reach the world
// outside only through the kit (platform/) and their own input seam, never through the program
// around them (app/: the frame loop, the replays, the command line), so that they build and run
// alone and every way into them is one the program fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(WholeTree, TheRulesIncludeNothingOfTheProgramAroundThem) {
  const std::filesystem::path top(PUCHIMERAN_SOURCE_DIR);
  std::string found;
  int files = 0;
  for (const char* room : {"play", "field", "armament"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top / room)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        if (line.rfind("#include \"app/", 0) == 0) {
          found += std::filesystem::relative(entry.path(), top).generic_string() + ":" +
                   std::to_string(number) + ": " + line + "\n";
        }
      }
    }
  }
  EXPECT_GT(files, 0) << "no sources found under " << top;
  EXPECT_EQ(found, "");
}

}  // namespace
