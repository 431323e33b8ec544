// The rooms of the source tree and what each may reach. The game (app/, play/, field/,
// armament/) reaches the machine only through the kit's headers (platform/*.h) and includes
// nothing but them and the C++ standard library; the rules (play/, field/, armament/) do not
// even see the program around them (app/: the frame loop, the replays, the command line). The
// kit's core includes no library of the backend's, and the platform's code none of the game's,
// but for the page's entry points. Which system is being built for is asked only under
// platform/<os>/ and in the backend. The build walls the game off from the libraries' headers
// as well (cmake/game_seam.cmake); this reads every file, so it holds in every build, and for
// the system headers the compiler has to leave reachable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What an include names, as written: "<cstdint>", "\"platform/kit.h\"".
using Rule = std::function<bool(const std::string& named)>;

bool Quoted(const std::string& named, const char* prefix) {
  return named.rfind(std::string("\"") + prefix, 0) == 0;
}

// Anything in angle brackets but the C++ standard library's own names (<vector>, <cstdint>).
bool NotStandardLibrary(const std::string& named) {
  return named[0] == '<' && named.find_first_of("./") != std::string::npos;
}

bool TheShell(const std::string& named) {
  return Quoted(named, "app/");
}

bool GameCode(const std::string& named) {
  return Quoted(named, "app/") || Quoted(named, "play/") || Quoted(named, "field/") ||
         Quoted(named, "armament/");
}

// platform/ beyond the kit's own headers: the backend and the systems' folders.
bool BeyondTheKit(const std::string& named) {
  return Quoted(named, "platform/") && named.find('/', 10) != std::string::npos;
}

bool BackendLibrary(const std::string& named) {
  for (const char* library : {"<SDL", "<GL/", "<GLES", "<EGL/", "<KHR/", "<epoxy/", "<fontconfig/",
                              "<X11/", "<emscripten", "<glm/", "<windows.h>"}) {
    if (named.rfind(library, 0) == 0) return true;
  }
  return false;
}

struct Room {
  const char* folder;
  bool withSubfolders;
  const char* mayNot;
  Rule breaks;
  std::set<std::string> allowed = {};  // files of the room the rule leaves alone
};

// A preprocessor line as "#include <x>" however it is indented or spaced after the '#'; other
// lines as they are.
std::string Directive(const std::string& line) {
  const std::size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string::npos || line[hash] != '#') return line;
  const std::size_t word = line.find_first_not_of(" \t", hash + 1);
  return word == std::string::npos ? "#" : "#" + line.substr(word);
}

// Files under `top`/`room.folder` that are C++ sources or headers.
std::vector<fs::path> Sources(const fs::path& top, const Room& room) {
  std::vector<fs::path> files;
  const auto take = [&](const fs::directory_entry& entry) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
      files.push_back(entry.path());
    }
  };
  if (room.withSubfolders) {
    for (const auto& entry : fs::recursive_directory_iterator(top / room.folder)) take(entry);
  } else {
    for (const auto& entry : fs::directory_iterator(top / room.folder)) take(entry);
  }
  return files;
}

// "folder/file:line: text" for every line of the room that breaks the rule.
std::string Breaches(const fs::path& top, const Room& room, const std::string& start,
                     const std::function<std::string(const std::string&)>& what) {
  std::string found;
  for (const fs::path& file : Sources(top, room)) {
    const std::string name = fs::relative(file, top).generic_string();
    if (room.allowed.count(name) != 0) continue;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      line = Directive(line);
      if (line.rfind(start, 0) != 0) continue;
      const std::string named = what(line);
      if (!named.empty() && room.breaks(named)) {
        found += name + ":" + std::to_string(number) + ": " + line + " (" + room.mayNot + ")\n";
      }
    }
  }
  return found;
}

std::string Included(const std::string& line) {
  const std::size_t open = line.find_first_of("<\"", 8);
  return open == std::string::npos ? "" : line.substr(open);
}

const fs::path kTop(PUCHIMERAN_SOURCE_DIR);

TEST(WholeTree, EachRoomIncludesOnlyWhatItMay) {
  const std::set<std::string> entryPoints = {"platform/web/main.cpp",
                                             "platform/web/verify_main.cpp"};
  const Room rooms[] = {
      {"play", true, "the rules do not see the shell", TheShell},
      {"field", true, "the rules do not see the shell", TheShell},
      {"armament", true, "the rules do not see the shell", TheShell},
      {"app", true, "the game takes nothing but the C++ library", NotStandardLibrary},
      {"play", true, "the game takes nothing but the C++ library", NotStandardLibrary},
      {"field", true, "the game takes nothing but the C++ library", NotStandardLibrary},
      {"armament", true, "the game takes nothing but the C++ library", NotStandardLibrary},
      // The one file that installs the player's device names the backend's factory header.
      {"app", true, "the game sees the kit's headers only", BeyondTheKit, {"app/main.cpp"}},
      {"play", true, "the game sees the kit's headers only", BeyondTheKit},
      {"field", true, "the game sees the kit's headers only", BeyondTheKit},
      {"armament", true, "the game sees the kit's headers only", BeyondTheKit},
      {"platform", false, "the kit's core includes no library", BackendLibrary},
      {"platform", false, "the kit's core sees no backend", BeyondTheKit},
      {"platform", true, "the platform includes no game code", GameCode, entryPoints},
  };
  int files = 0;
  std::string found;
  for (const Room& room : rooms) {
    files += static_cast<int>(Sources(kTop, room).size());
    found += Breaches(kTop, room, "#include", Included);
  }
  EXPECT_GT(files, 0) << "no sources found under " << kTop;
  EXPECT_EQ(found, "");
}

// The factory headers the entry points name include nothing of a library: the standard library
// and the kit's headers only.
TEST(WholeTree, TheDeviceFactoriesIncludeNoLibrary) {
  const Rule breaks = [](const std::string& named) {
    return NotStandardLibrary(named) || (named[0] == '"' && !Quoted(named, "platform/")) ||
           BeyondTheKit(named);
  };
  std::string found;
  for (const char* header : {"platform/sdl_gl/sdl_device.h", "platform/web/web_device.h"}) {
    std::ifstream in(kTop / header);
    ASSERT_TRUE(in) << header;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      line = Directive(line);
      if (line.rfind("#include", 0) == 0 && breaks(Included(line))) {
        found += std::string(header) + ":" + std::to_string(number) + ": " + line + "\n";
      }
    }
  }
  EXPECT_EQ(found, "");
}

// Which system is being built for is asked in platform/<os>/ and the backend only.
TEST(WholeTree, OnlyThePlatformFoldersAskWhichSystemThisIs) {
  const auto asked = [](const std::string& line) -> std::string {
    for (const char* system : {"_WIN32", "__EMSCRIPTEN__", "__linux__", "__APPLE__", "_MSC_VER"}) {
      if (line.find(system) != std::string::npos) return system;
    }
    return "";
  };
  const Rule any = [](const std::string&) { return true; };
  std::string found;
  for (const char* folder : {"app", "play", "field", "armament"}) {
    found += Breaches(kTop, Room{folder, true, "asks which system", any}, "#if", asked);
  }
  found += Breaches(kTop, Room{"platform", false, "asks which system", any}, "#if", asked);
  EXPECT_EQ(found, "");
}

}  // namespace
