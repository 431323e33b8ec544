/*
 * Turns the argument list into one ProgramOptions value, choosing the mode by the first argument
 * alone: nothing means play, a plain name means open, and the rest must be a known option.
 * Mistakes come back as kError with a text instead of being printed here, so the caller decides
 * how to show them. After an option a leftover argument is an error, while after a plain name it
 * goes into the ignored list.
 */
#include "app/options.h"

#include <string_view>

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

}  // namespace

ProgramOptions ParseOptions(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return ProgramOptions{};
  const std::string_view first = arguments[0];
  // A lone dash counts as a file name, and so does an empty argument, which leaves the path empty.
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
    return ProgramOptions{ProgramOptions::Mode::kHelp, {}, {}, {}, {}};
  }
  if (first == "--version") {
    if (arguments.size() > 1) return Error("--version takes nothing after it");
    return ProgramOptions{ProgramOptions::Mode::kVersion, {}, {}, {}, {}};
  }
  for (const PathOption& option : kPathOptions) {
    // "--record FOLDER" or "--record=FOLDER".
    std::string path;
    // How many arguments the option has taken, and so also the index of the first one left over.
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
      // At least one character must follow the equals sign: "--record=out" gives "out", while
      // "--record=" matches nothing here and ends as an unknown option.
      path = first.substr(option.name.size() + 1);
      used = 1;
    } else {
      continue;
    }
    ProgramOptions options{option.mode, path, {}, {}, {}};
    // A replay is taken only when it is the sole argument left. "--record out a" has size 3 and
    // used 2, so "a" becomes the replay; with "--record out a b" it does not, and "a" is reported
    // below as unexpected.
    if (option.mode == ProgramOptions::Mode::kRecord && arguments.size() == used + 1 &&
        !arguments[used].starts_with('-') && !arguments[used].empty()) {
      options.replay = arguments[used++];
    }
    if (arguments.size() > used) return Error("unexpected \"" + arguments[used] + "\"");
    return options;
  }
  return Error("unknown option \"" + arguments[0] + "\"");
}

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
         "                         the file cannot be read\n"
         "  --help                 this text\n"
         "  --version              the game's version\n";
}
