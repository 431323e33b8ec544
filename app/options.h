// The command line: without options the game plays as always; the options record, replay or
// verify games, or print the help or the version. A plain argument (what a file manager passes
// for a file opened with the game) names a replay to show.
#pragma once

#include <string>
#include <vector>

struct ProgramOptions {
  // kOpen: a file given without an option, shown when it is a replay; the game plays as without
  // options when it is not.
  enum class Mode { kPlay, kRecord, kReplay, kVerify, kHelp, kVersion, kOpen, kError };
  Mode mode = Mode::kPlay;
  std::string path;                  // UTF-8: the record folder or the replay file
  std::string error;                 // kError: what is wrong with the command line
  std::vector<std::string> ignored;  // kOpen: plain arguments after the first, left alone
  std::string replay;  // kRecord: a replay file to show first (it is recorded again, as played)
  // --daily (kPlay, kRecord): every game starts from the day's start; the date as YYYY-MM-DD,
  // empty for today's (in UTC, as each game starts).
  bool daily = false;
  std::string dailyDate;
  bool json = false;  // --json (kVerify): one JSON object instead of the lines
};

// Reads the arguments after the program's name.
ProgramOptions ParseOptions(const std::vector<std::string>& arguments);

// The --help text, one option a line.
const char* UsageText();
