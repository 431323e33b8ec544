// Part of the player's executable only: chooses the working folder before the game's static
// initialisation opens the logs in it. A constructor with a priority runs ahead of every
// ordinary static initialiser of the program, whatever the order the objects were linked in.
#include "platform/linux/working_folder.h"

namespace {

__attribute__((constructor(101))) void ChooseWorkingFolderAtStart() {
  platform::ChooseWorkingFolder();
}

}  // namespace
