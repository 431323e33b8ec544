// Part of the player's executable only: chooses the working folder before the game's static
// initialisation opens the logs in it. A constructor with a priority runs ahead of every
// ordinary static initialiser of the program, whatever the order the objects were linked in;
// glibc hands it the program's arguments as main gets them.
#include "platform/linux/working_folder.h"
#include "platform/program_arguments.h"

namespace {

__attribute__((constructor(101))) void ChooseWorkingFolderAtStart(int argc, char** argv, char**) {
  platform::ChooseWorkingFolder(platform::ProgramArguments(argc, argv));
}

}  // namespace
