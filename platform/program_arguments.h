// The command line as the program was started with it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name, as UTF-8 (Windows reads its wide command line, so
// names in any language arrive whole).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether a start with these arguments may take the game's data and its logs' folder from the
// folder it was started in: only a start that opens no file (none, --record FOLDER, --daily
// [DATE], --help, --version). A replay opened with the game (a double-click, --replay,
// --verify-replay,
// --record FOLDER FILE) often starts it in the folder the replay came in, which may hold a data/
// of whoever sent it: the game then works from its own folder.
bool MayUseStartFolder(const std::vector<std::string>& arguments);

// Notes the current folder as the one the program was started in; the installed game calls it
// before moving into its own working folder. Only the first call counts.
void RememberLaunchFolder();
// A path from the command line, as the person who typed it meant it: relative paths are taken
// from the folder the program was started in, not from the game's working folder.
std::filesystem::path FromLaunchFolder(const std::filesystem::path& path);

}  // namespace platform
