#include "server/verdict.h"

#include <sys/mman.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string_view>

#include "app/daily_date.h"
#include "app/replay/replay_file.h"
#include "app/replay/verify.h"

namespace scores {

namespace {

constexpr std::int64_t kDaySeconds = 86'400;
constexpr std::int64_t kGameNs = 90'000'000'000;

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

Verdict Refused(std::string reason) {
  Verdict verdict;
  verdict.reason = std::move(reason);
  return verdict;
}

// The reader's reason for a file it cannot read, under the table's heading for it.
Verdict Unreadable(const std::string& problem) {
  if (Contains(problem, "is not a replay file")) return Refused("not a replay: " + problem);
  if (Contains(problem, "made by a newer version")) return Refused("a newer format: " + problem);
  if (Contains(problem, "it is cut short")) return Refused("cut short: " + problem);
  return Refused("damaged: " + problem);
}

// The refusals that follow from the file and the time it came, before anything is played.
bool RefusedUnplayed(const replay::ReplayData& game, std::int64_t submittedAt, Verdict* verdict) {
  if (game.dailyDate.empty()) {
    *verdict = Refused("not a daily game: it is a game of its own, not a day's game");
    return true;
  }
  const std::int64_t dayStart = DayStart(game.dailyDate);
  if (submittedAt < dayStart) {
    *verdict = Refused("the wrong day: the game of " + game.dailyDate +
                       " cannot be sent before that day begins (UTC)");
    return true;
  }
  // A day's game takes its date as it starts; the recorder writes the time as it ends.
  const std::int64_t spanNs =
      game.readings.size() < 2 ? 0 : game.readings.back() - game.readings.front();
  const std::int64_t startedAt = game.recordedAt - spanNs / 1'000'000'000;
  if (UtcDate(startedAt - 2) != game.dailyDate && UtcDate(startedAt + 2) != game.dailyDate) {
    *verdict = Refused("the wrong day: it is the game of " + game.dailyDate + ", played on " +
                       UtcDate(startedAt));
    return true;
  }
  if (submittedAt >= dayStart + 2 * kDaySeconds) {
    *verdict = Refused("too late: the game of " + game.dailyDate + " could be sent until " +
                       UtcDate(dayStart + kDaySeconds) + " ended (UTC)");
    return true;
  }
  if (spanNs < kGameNs) {
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << "cut short: its clock readings span " << spanNs / 1e9
         << " s, and a game lasts 90 s";
    *verdict = Refused(text.str());
    return true;
  }
  return false;
}

// The game's own verification of the bytes, as `--verify-replay --json` reports it. The reader
// takes a file: the bytes go to an anonymous one in memory.
nlohmann::json VerifiedJson(std::span<const std::uint8_t> bytes) {
  const int fd = memfd_create("submitted.replay", MFD_CLOEXEC);
  if (fd < 0) return {{"status", replay::kUnreadable}, {"problem", "no room to read it"}};
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  std::ostringstream out, err;
  replay::VerifyReplay("/proc/self/fd/" + std::to_string(fd), out, err,
                       replay::VerifyReport::kJson);
  close(fd);
  return nlohmann::json::parse(out.str(), nullptr, false);
}

}  // namespace

std::int64_t DayStart(const std::string& date) {
  // Days from 1970-01-01 of a Gregorian date (Howard Hinnant's days_from_civil).
  const int year0 = std::stoi(date.substr(0, 4));
  const unsigned month = static_cast<unsigned>(std::stoi(date.substr(5, 2)));
  const unsigned day = static_cast<unsigned>(std::stoi(date.substr(8, 2)));
  const int year = year0 - (month <= 2);
  const int era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return (static_cast<std::int64_t>(era) * 146'097 + dayOfEra - 719'468) * kDaySeconds;
}

Verdict Judge(std::span<const std::uint8_t> bytes, std::int64_t submittedAt) {
  replay::ReplayData game;
  std::string problem;
  if (!replay::DecodeReplay(bytes, &game, &problem)) return Unreadable(problem);
  Verdict verdict;
  if (RefusedUnplayed(game, submittedAt, &verdict)) return verdict;
  const nlohmann::json result = VerifiedJson(bytes);
  if (!result.is_object() || !result.contains("status")) {
    return Refused("damaged: the game could not say what it makes of it");
  }
  const int status = result["status"].get<int>();
  const std::string why = result.value("problem", nlohmann::json()).is_string()
                              ? result["problem"].get<std::string>()
                              : std::string("it does not play as recorded");
  if (status == replay::kUnreadable) return Unreadable(why);
  if (status != replay::kVerified) return Refused("damaged: " + why);
  if (!result["paced"].get<bool>()) {
    return Refused("not paced: " + result["paceReason"].get<std::string>());
  }
  verdict.ranked = true;
  verdict.day = result["daily"].get<std::string>();
  verdict.score = result["score"].get<std::int64_t>();
  verdict.digest = result["digest"].get<std::string>();
  return verdict;
}

}  // namespace scores
