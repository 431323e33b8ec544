// Opening the two log files. The game empties them at every start, in whatever folder it was
// started from, so the open must not be turned against the player: a name that another user
// has made into a symbolic link (to the player's own files), a pipe (which would hang the
// start), a device or a second name of some other file is refused rather than emptied.
#pragma once

#include <filesystem>
#include <memory>
#include <streambuf>
#include <string>

namespace platform {

// Opens `name` for writing, emptied (created when missing), and hands back an unbuffered
// stream buffer that writes through to the file. nullptr when the file cannot be opened (a
// folder in the way, no permission) or is refused; for a refusal `refusal` says why, for a
// file that merely cannot be opened it stays empty.
std::unique_ptr<std::streambuf> OpenLogFile(const std::filesystem::path& name,
                                            std::string* refusal);

// From now on OpenLogFile opens nothing: the log lines go to standard output only. Used when
// the game has no folder of the player's own to write into.
void KeepLogsOnStandardOutput();

}  // namespace platform
