// Dates of today's game: a date as the player writes it ("2027-01-05"), today's date in UTC, and
// the seed a day's game starts its random generator from. The rule is written down in
// docs/fair-play.md; it must never change, or the days' games change with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/random.h"

// True for a real date written as YYYY-MM-DD, from 1970-01-01 to 9999-12-31 (four-digit year,
// two-digit month and day, every day of the Gregorian calendar, 29 February in leap years only).
// False with the reason otherwise.
bool IsDailyDate(std::string_view text, std::string* error);

// The UTC date, YYYY-MM-DD, of a time in seconds since 1970.
std::string UtcDate(std::int64_t secondsSince1970);

// The 64-bit FNV-1a digest of `text`'s bytes.
std::uint64_t Fnv1a64(std::string_view text);

// The seed of a day's game: the FNV-1a digest of "puchimeran daily " followed by the date.
std::uint64_t DailySeed(std::string_view date);

// The generator's state at the start of a day's game: the game's generator seeded with
// DailySeed, as any seed is (platform/random.h).
platform::RandomState DailyRandomState(std::string_view date);
