// The command line: without options the game plays as always; the options record, replay or
// verify games, or print the help or the version.
#pragma once

#include <string>
#include <vector>

struct ProgramOptions {
  enum class Mode { kPlay, kRecord, kReplay, kVerify, kHelp, kVersion, kError };
  Mode mode = Mode::kPlay;
  std::string path;   // UTF-8: the record folder or the replay file
  std::string error;  // kError: what is wrong with the command line
};

// Reads the arguments after the program's name.
ProgramOptions ParseOptions(const std::vector<std::string>& arguments);

// The --help text, one option a line.
const char* UsageText();
