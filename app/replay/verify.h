// A replay played without a window, as fast as it can: the proof that a build plays the same
// game as the one that recorded it.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace replay {

// The exit statuses of a verification.
inline constexpr int kVerified = 0;
inline constexpr int kDisagrees = 1;
inline constexpr int kUnreadable = 2;

// How the result is written: lines for people, or one JSON object for the score table and other
// tools.
enum class VerifyReport { kPlain, kJson };

// Plays `file` on the headless device. When every recorded digest matches, writes "score N" and
// "digest <16 hexadecimal digits>" (the final state's), then "daily YYYY-MM-DD" or "daily none"
// and "paced yes" or "paced no: <why>" to `out` and returns kVerified; at the first disagreement
// names the frame and what differs on `err` and returns kDisagrees; for a file it cannot read
// says why on `err` and returns kUnreadable. A replay of today's game that does not start from
// its day's start disagrees. With kJson, `out` gets one JSON object in every case instead of the
// lines (`err` as before). Installs a fresh headless kit and builds (then empties) the game's
// pools and lists: nothing else may be running.
int VerifyReplay(const std::filesystem::path& file, std::ostream& out, std::ostream& err,
                 VerifyReport report = VerifyReport::kPlain);

// `text` as a JSON string, quotes included: the two characters JSON requires escaped and every
// control character are, and bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace replay
