// A replay played without a window, as fast as it can: the proof that a build plays the same
// game as the one that recorded it.
#pragma once

#include <filesystem>
#include <ostream>

namespace replay {

// The exit statuses of a verification.
inline constexpr int kVerified = 0;
inline constexpr int kDisagrees = 1;
inline constexpr int kUnreadable = 2;

// Plays `file` on the headless device. When every recorded digest matches, writes "score N" and
// "digest <16 hexadecimal digits>" (the final state's) to `out` and returns kVerified; at the
// first disagreement names the frame and what differs on `err` and returns kDisagrees; for a
// file it cannot read says why on `err` and returns kUnreadable. Installs a fresh headless kit
// and builds (then empties) the game's pools and lists: nothing else may be running.
int VerifyReplay(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace replay
