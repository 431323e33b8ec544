#include "app/options.h"

#include <string_view>

#include "app/daily_date.h"

namespace {

struct PathOption {
  std::string_view name;
  ProgramOptions::Mode mode;
};

constexpr PathOption kPathOptions[] = {
    {"--record", ProgramOptions::Mode::kRecord},
    {"--replay", ProgramOptions::Mode::kReplay},
    {"--verify-replay", ProgramOptions::Mode::kVerify},
};

ProgramOptions Error(std::string text) {
  ProgramOptions options;
  options.mode = ProgramOptions::Mode::kError;
  options.error = std::move(text);
  return options;
}

ProgramOptions OnlyMode(ProgramOptions::Mode mode) {
  ProgramOptions options;
  options.mode = mode;
  return options;
}

// Takes --daily [DATE] (or --daily=DATE) and --json out of `arguments`, wherever they stand
// after the first option. False with the reason for a date that is not one.
bool TakeModifiers(std::vector<std::string>& arguments, ProgramOptions& options,
                   std::string* error) {
  for (std::size_t i = 0; i < arguments.size();) {
    const std::string_view argument = arguments[i];
    std::size_t used = 1;
    if (argument == "--json") {
      options.json = true;
    } else if (argument == "--daily" || argument.starts_with("--daily=")) {
      options.daily = true;
      if (argument != "--daily") {
        options.dailyDate = argument.substr(8);
      } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with('-')) {
        options.dailyDate = arguments[i + 1];
        used = 2;
      }
      std::string why;
      if ((argument != "--daily" || used == 2) && !IsDailyDate(options.dailyDate, &why)) {
        *error = "--daily takes the date of a day's game: " + why;
        return false;
      }
    } else {
      ++i;
      continue;
    }
    arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                    arguments.begin() + static_cast<std::ptrdiff_t>(i + used));
  }
  return true;
}

ProgramOptions ParseCommand(const std::vector<std::string>& arguments);

}  // namespace

ProgramOptions ParseOptions(const std::vector<std::string>& given) {
  if (given.empty() || !given[0].starts_with('-') || given[0] == "-") return ParseCommand(given);
  std::vector<std::string> arguments = given;
  ProgramOptions modifiers;
  std::string error;
  if (!TakeModifiers(arguments, modifiers, &error)) return Error(error);
  ProgramOptions options = ParseCommand(arguments);
  if (options.mode == ProgramOptions::Mode::kError) return options;
  if (modifiers.json && options.mode != ProgramOptions::Mode::kVerify) {
    return Error("--json goes with --verify-replay only");
  }
  const bool plays = options.mode == ProgramOptions::Mode::kPlay ||
                     (options.mode == ProgramOptions::Mode::kRecord && options.replay.empty());
  if (modifiers.daily && !plays) {
    return Error("--daily goes with playing (and --record FOLDER) only, not with a replay to show");
  }
  options.json = modifiers.json;
  options.daily = modifiers.daily;
  options.dailyDate = modifiers.dailyDate;
  return options;
}

namespace {

ProgramOptions ParseCommand(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return ProgramOptions{};
  const std::string_view first = arguments[0];
  if (!first.starts_with('-') || first == "-") {
    // Files dropped on the program or opened with it: the first is shown, the rest are named
    // and left alone. (An option after them is taken as one more name.)
    ProgramOptions options;
    options.mode = ProgramOptions::Mode::kOpen;
    options.path = arguments[0];
    options.ignored.assign(arguments.begin() + 1, arguments.end());
    return options;
  }
  if (first == "--help" || first == "-h") {
    if (arguments.size() > 1) return Error("--help takes nothing after it");
    return OnlyMode(ProgramOptions::Mode::kHelp);
  }
  if (first == "--version") {
    if (arguments.size() > 1) return Error("--version takes nothing after it");
    return OnlyMode(ProgramOptions::Mode::kVersion);
  }
  for (const PathOption& option : kPathOptions) {
    // "--record FOLDER" or "--record=FOLDER".
    std::string path;
    std::size_t used = 0;
    if (first == option.name) {
      if (arguments.size() < 2 || arguments[1].empty()) {
        return Error(std::string(option.name) + " needs a " +
                     (option.mode == ProgramOptions::Mode::kRecord ? "folder" : "file"));
      }
      path = arguments[1];
      used = 2;
    } else if (first.size() > option.name.size() + 1 && first.starts_with(option.name) &&
               first[option.name.size()] == '=') {
      path = first.substr(option.name.size() + 1);
      used = 1;
    } else {
      continue;
    }
    ProgramOptions options = OnlyMode(option.mode);
    options.path = path;
    if (option.mode == ProgramOptions::Mode::kRecord && arguments.size() == used + 1 &&
        !arguments[used].starts_with('-') && !arguments[used].empty()) {
      options.replay = arguments[used++];
    }
    if (arguments.size() > used) return Error("unexpected \"" + arguments[used] + "\"");
    return options;
  }
  return Error("unknown option \"" + arguments[0] + "\"");
}

}  // namespace

const char* UsageText() {
  return "usage: puchimeran [option | FILE]\n"
         "Without an option the game starts as always; with a replay FILE it shows that game\n"
         "first, as --replay does (a FILE that is not a replay is named, and the game starts).\n"
         "  --record FOLDER [FILE] play, and keep every finished game in FOLDER as a replay\n"
         "                         (with a replay FILE, that game is shown first)\n"
         "  --replay FILE          show a recorded game in the window, then play on\n"
         "  --verify-replay FILE   play a recorded game without a window and check that it\n"
         "                         comes out the same: prints the score and the final digest;\n"
         "                         exit status 0 when it matches, 1 when it does not, 2 when\n"
         "                         the file cannot be read; then whether it is today's game of\n"
         "                         a day and whether it was played at the game's pace\n"
         "  --daily [YYYY-MM-DD]   today's game (in UTC), or that day's: every game starts\n"
         "                         from the day's start, the same for every player (also\n"
         "                         with --record FOLDER)\n"
         "  --verify-replay --json FILE  the same as one JSON object: score, digest, frames,\n"
         "                         format, game version, daily date, pace, the status's meaning\n"
         "  --help                 this text\n"
         "  --version              the game's version\n";
}
