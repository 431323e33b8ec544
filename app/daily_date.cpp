#include "app/daily_date.h"

#include <cstdio>

namespace {

bool LeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// The digits of text[from, from + count) as a number; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

bool IsDailyDate(std::string_view text, std::string* error) {
  const auto refuse = [&](const char* why) {
    *error = "\"" + std::string(text) + "\" is not a date as YYYY-MM-DD (" + why + ")";
    return false;
  };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return refuse("four digits, a dash, two, a dash, two; for example 2027-01-05");
  }
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  if (year < 0 || month < 0 || day < 0) return refuse("only digits between the dashes");
  if (year < 1970) return refuse("the first day is 1970-01-01");
  if (month < 1 || month > 12) return refuse("the month runs from 01 to 12");
  if (day < 1 || day > DaysInMonth(year, month)) return refuse("that month has no such day");
  return true;
}

std::string UtcDate(std::int64_t secondsSince1970) {
  // Days since 1970 to the Gregorian calendar, in 400-year eras from 0000-03-01 (the leap day
  // then ends each year); the same on every system, unlike the C library's gmtime.
  std::int64_t days = secondsSince1970 / 86'400;
  if (secondsSince1970 % 86'400 < 0) --days;
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const std::int64_t dayOfEra = days - era * 146'097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day));
  return text;
}

std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t digest = 0xCBF29CE484222325u;
  for (const char c : text) {
    digest ^= static_cast<unsigned char>(c);
    digest *= 0x100000001B3u;
  }
  return digest;
}

std::uint64_t DailySeed(std::string_view date) {
  return Fnv1a64("puchimeran daily " + std::string(date));
}

platform::RandomState DailyRandomState(std::string_view date) {
  return platform::UniformRandom(DailySeed(date)).State();
}
