// Which starts may take the game's data and logs' folder from where they were started: a replay
// opened with the game never does, however it is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_arguments.h"

namespace {

TEST(StartFolder, OnlyAStartThatOpensNoFileMayUseIt) {
  struct Case {
    std::vector<std::string> arguments;
    bool mayUse;
  };
  // clang-format off
  const Case cases[] = {
      {{}, true},
      {{"--record", "replays"}, true},
      {{"--record=replays"}, true},
      {{"--help"}, true},
      {{"--version"}, true},
      {{"game.replay"}, false},                          // a double-click, a drop
      {{"game.replay", "more.replay"}, false},
      {{"--replay", "game.replay"}, false},
      {{"--replay=game.replay"}, false},
      {{"--verify-replay", "game.replay"}, false},
      {{"--verify-replay=game.replay"}, false},
      {{"--record", "replays", "game.replay"}, false},  // shown first, then recorded
      {{"--record=replays", "game.replay"}, false},
      {{"--record="}, false},
      {{"-"}, false},
      {{"--unknown"}, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments) line += " " + argument;
    SCOPED_TRACE("puchimeran" + line);
    EXPECT_EQ(platform::MayUseStartFolder(c.arguments), c.mayUse);
  }
}

}  // namespace
