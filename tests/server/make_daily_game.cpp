// Records a day's game on the headless device, as `puchimeran --daily DATE --record FOLDER` does
// in a window, for the score server's tests and benchmark:
//   server_game_maker OUT.replay DATE STARTED_AT VARIANT
// STARTED_AT is the wall clock (seconds since 1970) as the game starts; VARIANT picks one of
// many key scripts, so that each gives another game and score.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/entry_point.h"
#include "app/options.h"
#include "app/replay/replay_file.h"
#include "platform/headless_device.h"
#include "platform/key_codes.h"
#include "platform/utf8_path.h"
#include "play/game_state.h"

namespace fs = std::filesystem;

namespace {

// The keys of one frame of the game: [C] to start, then the ship weaves and swaps armaments,
// on a rhythm of the variant's own.
void ScriptKeys(platform::HeadlessDevice& d, std::int64_t frame, int variant) {
  d.keys.fill(0);
  if (frame == 1) d.keys[kKeyC] = 1;
  const std::int64_t weave = 200 + variant * 13 % 120;
  d.keys[frame % weave < weave / 2 ? kKeyRight : kKeyLeft] = 1;
  if (frame % 600 < 150 + variant * 7 % 100) d.keys[kKeyUp] = 1;
  if (frame % 600 >= 420) d.keys[kKeyDown] = 1;
  if (frame % 300 == 150 + variant % 40) d.keys[kKeyZ] = 1;
  if (frame % 300 == 250) d.keys[kKeyX] = 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: server_game_maker OUT.replay DATE STARTED_AT VARIANT\n", stderr);
    return 2;
  }
  const fs::path out = argv[1];
  const std::string date = argv[2];
  const std::int64_t startedAt = std::atoll(argv[3]);
  const int variant = std::atoi(argv[4]);
  const fs::path folder = out.parent_path() / (out.filename().string() + ".d");
  fs::create_directories(folder);
  const ProgramOptions options =
      ParseOptions({"--daily", date, "--record", platform::Utf8FromPath(folder)});
  const auto makeDevice = [&] {
    auto device = std::make_unique<platform::HeadlessDevice>();
    device->wallNs = startedAt * 1'000'000'000;
    device->onPump = [variant](platform::HeadlessDevice& d) {
      const std::int64_t frame = d.pumpCount;
      if (frame > 1 && !g_playing) return false;
      ScriptKeys(d, frame, variant);
      return true;
    };
    return std::unique_ptr<platform::Device>(std::move(device));
  };
  const int status = RunCommandLine(options, makeDevice);
  for (const auto& entry : fs::directory_iterator(folder)) {
    // The recorder dates the file by the machine's clock: it gets the time the game ended on
    // the headless clock instead, as if the machine's clock had shown that.
    replay::ReplayData game;
    std::string error;
    if (!replay::LoadReplayFile(entry.path(), &game, &error)) {
      std::fprintf(stderr, "server_game_maker: %s\n", error.c_str());
      return 1;
    }
    game.recordedAt = startedAt + (game.readings.back() - game.readings.front()) / 1'000'000'000;
    if (!replay::SaveReplayFile(out, game, &error)) {
      std::fprintf(stderr, "server_game_maker: %s\n", error.c_str());
      return 1;
    }
    fs::remove_all(folder);
    return status;
  }
  std::fprintf(stderr, "server_game_maker: no game was recorded\n");
  return 1;
}
