// Writes replays of games under way into a folder, for the tests of the real programs and the
// fuzzers' seeds:
//
//   craft_replay FOLDER
//
// under-way-*.replay     games that verify, each ending a few frames in
// armed-kind-minus-one.replay   an armed block at the ship whose kind hands over nothing
// seven-hours.replay     a game that would never end by the clock and paces for hours
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/entry_point.h"
#include "app/replay/replay_file.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "tests/support/crafted_replays.h"

namespace {

bool Save(const std::filesystem::path& file, const replay::ReplayData& data) {
  std::string error;
  if (replay::SaveReplayFile(file, data, &error)) return true;
  std::fprintf(stderr, "craft_replay: %s\n", error.c_str());
  return false;
}

// 100,000 frames a second apart, of a game that starts at the clock's far end.
replay::ReplayData SevenHours(replay::ReplayData replay) {
  replay.frames.assign(replay::kMostFrames, 0);
  replay.readings.clear();
  for (std::uint32_t i = 0; i < replay::kMostFrames; ++i) {
    replay.readings.push_back(std::int64_t{1'000'000'000} * i);
  }
  replay.checkpoints.back().frame = replay::kMostFrames - 1;
  return replay;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: craft_replay FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  platform::InstallHeadlessDevice();
  KitSetScreenMode(640, 480, 32, 60);
  KitInit();
  BuildWorld(WorldModels::kNone);
  bool ok = true;
  const replay::ReplayData game = test_support::CraftGame(test_support::GameUnderWay{});
  ok = Save(folder / "armed-kind-minus-one.replay", test_support::WithArmedKind(game, -1)) && ok;
  ok = Save(folder / "seven-hours.replay",
            SevenHours(test_support::ChangeStartState(
                game, [] { g_gameStartNs = std::int64_t{1} << 62; }))) &&
       ok;
  for (const auto& [name, data] : test_support::FuzzSeeds()) {
    ok = Save(folder / (name + ".replay"), data) && ok;
  }
  ClearWorld();
  KitEnd();
  return ok ? 0 : 1;
}
