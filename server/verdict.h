// What the table makes of one submitted file: ranked with the score the game itself gives when
// it plays the file again, or refused with the reason in words. The reasons start with a fixed
// phrase ("not a replay", "damaged", "cut short", "a newer format", "not a daily game", "the
// wrong day", "too late", "not paced") followed by a colon and the details.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace scores {

struct Verdict {
  bool ranked = false;
  std::string day;  // ranked: the day's date, YYYY-MM-DD
  std::int64_t score = 0;
  std::string digest;  // ranked: the final state's digest, as --verify-replay prints it
  std::string reason;  // refused: why
};

// Judges `bytes`, submitted at `submittedAt` (seconds since 1970, the server's clock). A game
// ranks when it is a day's game, played on that day (by the time it records, less the time its
// clock readings span), sent no earlier than that day and before the day after it ends (UTC),
// played to its end and at the game's pace, and the game plays it to every recorded digest.
// Only games that could rank are played: the other reasons come from the file alone. Plays on
// the headless kit, so nothing else may be running in the process (the worker runs this in a
// child of its own).
Verdict Judge(std::span<const std::uint8_t> bytes, std::int64_t submittedAt);

// Seconds since 1970 at the start (00:00 UTC) of a YYYY-MM-DD date.
std::int64_t DayStart(const std::string& date);

}  // namespace scores
