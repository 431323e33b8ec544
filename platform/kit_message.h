// The kit's messages to the player: one line on standard error, "puchimeran: " and the text,
// with the control characters and bad UTF-8 of names in it escaped (platform/printable_text.h).
// They say why something the game asked for is missing or degraded (no window, no sound, no
// font, a model or texture that did not load); the game's own log is separate.
#pragma once

namespace platform {

// Writes "puchimeran: ", the printf-formatted text and a line end to standard error.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void KitMessage(const char* format, ...);

// For something the player asked for and does not get (a replay file opened with the game that
// cannot be shown): as KitMessage, and where nothing would show standard error (a Windows
// program started from Explorer or a shortcut has no console) in a message box too, which waits
// for the player's OK.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void KitMessageToPlayer(const char* format, ...);

}  // namespace platform
