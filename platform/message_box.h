// A message for the player where standard error reaches no one (platform/kit_message.h): on
// Windows a message box (platform/windows/message_box.cpp); on Linux and in the browser standard
// error always reaches the terminal, the journal or the console, and nothing more is shown
// (platform/linux/message_box.cpp).
#pragma once

#include <string>

namespace platform {

// Shows `text` (UTF-8) in a message box captioned with the game's name, and waits for OK, when
// the program has no standard error to write to: started from Explorer, a shortcut or a file
// association rather than a console or with its output redirected.
void ShowWhereNoConsole(const std::string& text);

}  // namespace platform
