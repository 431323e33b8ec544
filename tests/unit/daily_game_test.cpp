// Today's game: the dates and the seed rule, the options, whole daily runs on the headless device
// (every game from the day's start, two days two games, a game past midnight), the committed
// daily replay every build records alike, and the clock without --daily left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/daily_date.h"
#include "app/daily_game.h"
#include "app/entry_point.h"
#include "app/options.h"
#include "app/replay/replay_file.h"
#include "app/replay/verify.h"
#include "app/replay/world_state.h"
#include "platform/headless_device.h"
#include "platform/key_codes.h"
#include "platform/random.h"
#include "platform/utf8_path.h"
#include "play/game_state.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace daily_test {

namespace fs = std::filesystem;
using test_support::TempFolder;

// ---- Dates and the seed
// ---------------------------------------------------------------------------

TEST(DailyDate, TakesRealDatesOnlyAsYyyyMmDd) {
  for (const char* good : {"2027-01-05", "1970-01-01", "9999-12-31", "2024-02-29", "2000-02-29",
                           "2027-04-30", "2027-12-31"}) {
    std::string error;
    EXPECT_TRUE(IsDailyDate(good, &error)) << good << ": " << error;
  }
  for (const char* bad : {"",           "2027-1-05",   "2027-01-5",      "2027/01/05",
                          "20270105",   "2027-01-05 ", " 2027-01-05",    "2027-13-01",
                          "2027-00-10", "2027-01-00",  "2027-01-32",     "2027-02-29",
                          "1900-02-29", "2100-02-29",  "2027-04-31",     "1969-12-31",
                          "+027-01-05", "2027-0a-05",  "２０２７-01-05", "2027-01-05x",
                          "today"}) {
    std::string error;
    EXPECT_FALSE(IsDailyDate(bad, &error)) << bad;
    EXPECT_NE(error.find("YYYY-MM-DD"), std::string::npos) << bad << ": " << error;
  }
}

TEST(DailyDate, NamesTheUtcDayOfATime) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1970-01-01"},
      {86'399, "1970-01-01"},
      {86'400, "1970-01-02"},
      {951'782'400, "2000-02-29"},
      {951'868'799, "2000-02-29"},
      {1'799'193'570, "2027-01-05"},
      {4'102'444'800, "2100-01-01"},
      {253'402'300'799, "9999-12-31"},
  };
  for (const auto& [seconds, date] : cases) EXPECT_EQ(UtcDate(seconds), date) << seconds;
  // Every day from 1970 to 2200 in turn: a real date, one day after the last.
  std::string last = UtcDate(0);
  for (std::int64_t day = 1; day < 84'000; ++day) {
    const std::string date = UtcDate(day * 86'400 + 43'200);
    std::string error;
    ASSERT_TRUE(IsDailyDate(date, &error)) << day << ": " << error;
    ASSERT_LT(last, date) << day;
    const bool newMonth = date.substr(8) == "01";
    ASSERT_EQ(newMonth, date.substr(0, 7) != last.substr(0, 7)) << last << " then " << date;
    last = date;
  }
}

TEST(DailyDate, SeedsFromTheFnv1aOfItsText) {
  // The published FNV-1a test values, then the rule itself, pinned: a change here changes every
  // day's game.
  EXPECT_EQ(Fnv1a64(""), 0xCBF29CE484222325u);
  EXPECT_EQ(Fnv1a64("a"), 0xAF63DC4C8601EC8Cu);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171F73967E8u);
  EXPECT_EQ(DailySeed("2027-01-05"), 0x5AD9E01382BDFC57u);
  EXPECT_EQ(DailyRandomState("2027-01-05"), platform::UniformRandom(0x5AD9E01382BDFC57u).State());
  EXPECT_NE(DailyRandomState("2027-01-05"), DailyRandomState("2027-01-06"));
}

TEST(DailyOptions, ReadDailyAndJsonWhereTheyBelong) {
  using Mode = ProgramOptions::Mode;
  struct Case {
    std::vector<std::string> arguments;
    Mode mode;
    bool daily = false;
    std::string date = {};
    bool json = false;
    std::string path = {};
  };
  const Case cases[] = {
      {{"--daily"}, Mode::kPlay, true},
      {{"--daily", "2027-01-05"}, Mode::kPlay, true, "2027-01-05"},
      {{"--daily=2027-01-05"}, Mode::kPlay, true, "2027-01-05"},
      {{"--daily", "--record", "r"}, Mode::kRecord, true, "", false, "r"},
      {{"--record", "r", "--daily", "2024-02-29"}, Mode::kRecord, true, "2024-02-29", false, "r"},
      {{"--verify-replay", "--json", "a.replay"}, Mode::kVerify, false, "", true, "a.replay"},
      {{"--verify-replay", "a.replay", "--json"}, Mode::kVerify, false, "", true, "a.replay"},
      {{"--daily", "2027-02-30"}, Mode::kError},
      {{"--daily", "tomorrow"}, Mode::kError},
      {{"--daily="}, Mode::kError},
      {{"--daily", "2027-01-05", "2027-01-06"}, Mode::kError},
      {{"--daily", "--replay", "a.replay"}, Mode::kError},
      {{"--record", "r", "a.replay", "--daily"}, Mode::kError},
      {{"--daily", "--verify-replay", "a.replay"}, Mode::kError},
      {{"--json"}, Mode::kError},
      {{"--json", "--record", "r"}, Mode::kError},
      // A file opened with the game keeps every name after it as a name.
      {{"a.replay", "--daily"}, Mode::kOpen, false, "", false, "a.replay"},
  };
  for (const Case& c : cases) {
    const ProgramOptions options = ParseOptions(c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(options.mode, c.mode) << shown << options.error;
    if (c.mode == Mode::kError) {
      EXPECT_FALSE(options.error.empty()) << shown;
      continue;
    }
    EXPECT_EQ(options.daily, c.daily) << shown;
    EXPECT_EQ(options.dailyDate, c.date) << shown;
    EXPECT_EQ(options.json, c.json) << shown;
    EXPECT_EQ(options.path, c.path) << shown;
  }
  EXPECT_NE(ParseOptions({"--daily", "2027-13-01"}).error.find("the month runs from 01 to 12"),
            std::string::npos);
}

// ---- Whole runs
// -----------------------------------------------------------------------------------

// The scripted keys of the committed scripted game: [C], then sweeps with the arrows, up and down,
// and a Z and an X press now and then.
void DailyScriptKeys(platform::HeadlessDevice& d, std::int64_t frame) {
  d.keys.fill(0);
  if (frame == 1) d.keys[kKeyC] = 1;
  d.keys[frame % 240 < 120 ? kKeyRight : kKeyLeft] = 1;
  if (frame % 600 < 200) d.keys[kKeyUp] = 1;
  if (frame % 600 >= 400) d.keys[kKeyDown] = 1;
  if (frame % 300 == 150) d.keys[kKeyZ] = 1;
  if (frame % 300 == 250) d.keys[kKeyX] = 1;
}

struct Run {
  std::vector<std::string> arguments;  // before "--record FOLDER"
  int games = 2;
  std::int64_t wallNs = 0;  // the headless device's wall clock at the start; 0 leaves it
};

// The games of one run through the command line (its arguments, then --record FOLDER), in the
// order they were played: the scripted keys each time, with 30 title frames between games.
std::vector<replay::ReplayData> RecordRun(const Run& run) {
  TempFolder folder("puchimeran-daily");
  std::vector<replay::ReplayData> games;
  std::vector<std::string> arguments = run.arguments;
  arguments.push_back("--record");
  arguments.push_back(platform::Utf8FromPath(folder.Path()));
  const ProgramOptions options = ParseOptions(arguments);
  EXPECT_EQ(options.mode, ProgramOptions::Mode::kRecord) << options.error;
  const auto makeDevice = [&] {
    auto device = std::make_unique<platform::HeadlessDevice>();
    if (run.wallNs != 0) device->wallNs = run.wallNs;
    auto played = std::make_shared<int>(0);
    auto startFrame = std::make_shared<std::int64_t>(1);
    device->onPump = [played, startFrame, &run](platform::HeadlessDevice& d) {
      const std::int64_t frame = d.pumpCount;
      if (frame > *startFrame && !g_playing) {
        if (++*played == run.games) return false;
        *startFrame = frame + 30;
      }
      DailyScriptKeys(d, frame - *startFrame + 1);
      if (frame < *startFrame) d.keys.fill(0);
      return true;
    };
    return std::unique_ptr<platform::Device>(std::move(device));
  };
  ClearWorld();
  {
    test_support::CaptureStdout quiet;
    EXPECT_EQ(RunCommandLine(options, makeDevice), 0);
  }
  ClearWorld();
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder.Path())) files.push_back(entry.path());
  EXPECT_EQ(files.size(), static_cast<std::size_t>(run.games));
  for (const fs::path& file : files) {
    replay::ReplayData data;
    std::string error;
    EXPECT_TRUE(replay::LoadReplayFile(file, &data, &error)) << error;
    games.push_back(std::move(data));
  }
  // The clock readings give the order the games were played in.
  std::sort(games.begin(), games.end(),
            [](const auto& a, const auto& b) { return a.readings.front() < b.readings.front(); });
  return games;
}

std::string VerifiedText(const fs::path& file, int* status = nullptr,
                         replay::VerifyReport report = replay::VerifyReport::kPlain) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = replay::VerifyReplay(file, out, err, report);
  if (status != nullptr) *status = code;
  return out.str() + err.str();
}

platform::RandomState StartGenerator(const replay::ReplayData& game) {
  // The start state ends with the generator's four words.
  platform::RandomState state;
  const std::size_t at = game.startState.size() - 32;
  for (std::size_t w = 0; w < 4; ++w) {
    state.words[w] = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      state.words[w] |= std::uint64_t{game.startState[at + 8 * w + b]} << (8 * b);
    }
  }
  return state;
}

TEST(DailyRun, StartsEveryGameFromTheDaysStartAndRecordsTheDate) {
  const std::vector<replay::ReplayData> day = RecordRun({{"--daily", "2027-01-05"}});
  const std::vector<replay::ReplayData> other = RecordRun({{"--daily", "2027-01-06"}});
  ASSERT_EQ(day.size(), 2u);
  ASSERT_EQ(other.size(), 2u);
  for (const replay::ReplayData& game : day) {
    EXPECT_EQ(game.dailyDate, "2027-01-05");
    EXPECT_EQ(StartGenerator(game), DailyRandomState("2027-01-05"));
  }
  // The second game starts where the first did, and the same keys play the same game: all but
  // the game's start time (a clock reading, in the score and ship's part) ends alike.
  EXPECT_EQ(day[0].startState, day[1].startState);
  const auto withoutStartTime = [](const replay::ReplayData& game) {
    replay::PartDigests digests = game.checkpoints.back().digests;
    digests[static_cast<std::size_t>(replay::Part::kGame)] = 0;
    return digests;
  };
  EXPECT_EQ(withoutStartTime(day[0]), withoutStartTime(day[1]));
  EXPECT_EQ(day[0].finalScore, day[1].finalScore);
  EXPECT_GT(day[0].finalScore, 0);
  // Another day: another generator, and the same keys meet other blocks.
  EXPECT_EQ(other[0].dailyDate, "2027-01-06");
  EXPECT_NE(other[0].startState, day[0].startState);
  EXPECT_NE(withoutStartTime(other[0]), withoutStartTime(day[0]));
}

TEST(DailyRun, WithoutDailyLeavesTheGeneratorAndWhatGamesLeaveAsTheyWere) {
  const std::vector<replay::ReplayData> games = RecordRun({{}});
  ASSERT_EQ(games.size(), 2u);
  // Nothing draws or seeds before the first game: it starts from the device's own generator.
  EXPECT_EQ(StartGenerator(games[0]), platform::HeadlessDevice().SaveRandom());
  EXPECT_EQ(games[0].dailyDate, "");
  EXPECT_NE(games[0].startState, games[1].startState)
      << "the second starts from what the first left";
}

TEST(DailyRun, TodaysGameKeepsTheDayItStartedPastMidnight) {
  // 2027-01-05 23:59:30 UTC: the first game ends in the next day, the second starts in it.
  const std::vector<replay::ReplayData> games =
      RecordRun({{"--daily"}, 2, std::int64_t{1'799'193'570} * 1'000'000'000});
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].dailyDate, "2027-01-05");
  EXPECT_EQ(StartGenerator(games[0]), DailyRandomState("2027-01-05"));
  EXPECT_EQ(games[1].dailyDate, "2027-01-06");
  EXPECT_EQ(StartGenerator(games[1]), DailyRandomState("2027-01-06"));
}

fs::path DailySourcePath(const char* relative) {
  return fs::path(PUCHIMERAN_SOURCE_DIR) / relative;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The committed daily replay (tests/data/replays/daily.replay) is the scripted keys' game of
// 2027-01-05 exactly as this build records it, and verifies as its .expected says: every build
// that runs the unit tests records the day's game alike, and every build verifies it.
// PUCHIMERAN_WRITE_SCRIPTED_REPLAY=1 writes it anew after a change to the rules.
TEST(DailyRun, RecordsTheCommittedDailyGame) {
  const fs::path committed = DailySourcePath("tests/data/replays/daily.replay");
  const std::vector<replay::ReplayData> games = RecordRun({{"--daily", "2027-01-05"}, 1});
  ASSERT_EQ(games.size(), 1u);
  if (std::getenv("PUCHIMERAN_WRITE_SCRIPTED_REPLAY") != nullptr) {
    std::string error;
    ASSERT_TRUE(replay::SaveReplayFile(committed, games[0], &error)) << error;
  }
  replay::ReplayData kept;
  std::string error;
  ASSERT_TRUE(replay::LoadReplayFile(committed, &kept, &error)) << error;
  EXPECT_EQ(kept.format, replay::kReplayFormat);
  EXPECT_EQ(kept.dailyDate, "2027-01-05");
  EXPECT_EQ(kept.startState, games[0].startState);
  EXPECT_EQ(kept.frames, games[0].frames);
  EXPECT_EQ(kept.readings, games[0].readings);
  EXPECT_EQ(kept.checkpoints.back().digests, games[0].checkpoints.back().digests);
  EXPECT_EQ(kept.finalScore, games[0].finalScore);
  int status = -1;
  EXPECT_EQ(VerifiedText(committed, &status),
            FileText(DailySourcePath("tests/data/replays/daily.expected")));
  EXPECT_EQ(status, replay::kVerified);
}

TEST(DailyRun, AReplayDatedAsADayMustStartFromThatDaysStart) {
  TempFolder folder("puchimeran-daily-claims");
  replay::ReplayData claimed;
  std::string error;
  ASSERT_TRUE(
      replay::LoadReplayFile(DailySourcePath("tests/data/replays/daily.replay"), &claimed, &error))
      << error;
  const std::pair<const char*, const char*> cases[] = {
      {"2027-01-06", "does not start from that day's start"},  // another day's date put on it
      {"", "daily none"},                                      // the date taken off: a plain game
  };
  for (const auto& [date, expected] : cases) {
    replay::ReplayData changed = claimed;
    changed.dailyDate = date;
    const fs::path file = folder.Path() / "claimed.replay";
    ASSERT_TRUE(replay::SaveReplayFile(file, changed, &error)) << error;
    int status = -1;
    const std::string text = VerifiedText(file, &status);
    EXPECT_EQ(status, *date != '\0' ? replay::kDisagrees : replay::kVerified) << date;
    EXPECT_NE(text.find(expected), std::string::npos) << date << ": " << text;
  }
}

TEST(DailyRun, OldReplaysReadAsFormatOneAndNoDay) {
  for (const char* name :
       {"tests/data/replays/scripted.replay", "tests/data/replays/window.replay"}) {
    replay::ReplayData data;
    std::string error;
    ASSERT_TRUE(replay::LoadReplayFile(DailySourcePath(name), &data, &error)) << error;
    EXPECT_EQ(data.format, 1) << name;
    EXPECT_EQ(data.dailyDate, "") << name;
  }
}

}  // namespace daily_test
