// Text from outside the game (file and folder names, above all) as it may go to a terminal or a
// message box: a name is whatever bytes a stranger chose, and a terminal obeys the control
// characters among them (setting its title, clearing the screen, starting lines that look like
// the game's own output).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with every control character (C0, DEL, C1), every character that turns the direction
// of the text around, and every byte that is not part of well-formed UTF-8 written as an escape:
// "\x1b" for a byte or a character below U+0100's controls, "\u202e" for the others. Everything
// else, Japanese included, is left as it is.
std::string PrintableText(std::string_view text);

}  // namespace platform
