// Fuzz target for replay files: any bytes must be refused with a reason or played without a
// fault. The last four bytes are replaced by the checksum of the rest, so that the mutations
// reach the parser behind the checksum; a file that decodes has its start state restored and its
// first frames played in a headless world (a hostile start state must not drive the rules into
// a fault either). After every file, refused or played, the player's own game runs on for a few
// frames in the world the file left behind: a refusal must leave that world whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/replay/bytes.h"
#include "app/replay/playback.h"
#include "app/replay/replay_file.h"
#include "platform/headless_device.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "play/rules_input.h"

namespace {

constexpr std::size_t kFramesPlayed = 8;

platform::HeadlessDevice& BuildHeadlessWorldOnce() {
  static platform::HeadlessDevice& device = []() -> platform::HeadlessDevice& {
    platform::HeadlessDevice& installed = platform::InstallHeadlessDevice();
    KitSetScreenMode(640, 480, 32, 60);
    KitInit();
    BuildWorld(WorldModels::kNone);
    return installed;
  }();
  return device;
}

// The player's [C] (which starts a game on the title), then the ship steered right.
void PlayOn(platform::HeadlessDevice& device) {
  for (std::size_t frame = 0; frame < kFramesPlayed; ++frame) {
    device.keys.fill(0);
    device.keys[frame == 0 ? kKeyC : kKeyRight] = 1;
    RunGameFrame(kNoModel, nullptr);
  }
  device.keys.fill(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (bytes.size() >= 4) {
    const std::uint32_t crc = replay::Crc32(std::span(bytes).first(bytes.size() - 4));
    for (int i = 0; i < 4; ++i)
      bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  }
  replay::ReplayData replay;
  std::string error;
  if (!replay::DecodeReplay(bytes, &replay, &error)) {
    if (error.empty()) __builtin_trap();  // a refusal must say why
    return 0;
  }
  platform::HeadlessDevice& device = BuildHeadlessWorldOnce();
  replay.frames.resize(std::min(replay.frames.size(), kFramesPlayed));
  {
    replay::ReplayPlayback playback(std::move(replay), replay::OnMismatch::kStop);
    if (playback.Begin(&error)) {
      while (!playback.Finished()) RunGameFrame(kNoModel, &playback);
      // A fault is caught while a replay plays, so the game survives it; but the reader must
      // have refused the state that led there.
      if (!playback.Fault().empty()) __builtin_trap();
    } else if (error.empty()) {
      __builtin_trap();
    }
  }
  PlayOn(device);
  return 0;
}
