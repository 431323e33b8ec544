// The files the score server's tests send: days' games recorded on the headless device, and
// files made from them that the table must refuse.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/replay/replay_file.h"
#include "app/replay/verify.h"
#include "server/verdict.h"
#include "tests/server/score_cluster.h"

namespace score_test {

inline constexpr const char* kDay = "2027-01-05";

// A day's game recorded by the headless build, starting `startedAfter` seconds into its day.
inline std::string RecordGame(ScoreCluster& cluster, const std::string& day, int variant,
                              std::int64_t startedAfter = 3600) {
  const fs::path file =
      cluster.Folder() / ("game-" + day + "-" + std::to_string(variant) + ".replay");
  std::vector<std::string> args = {SERVER_GAME_MAKER_BIN, file.string(), day,
                                   std::to_string(scores::DayStart(day) + startedAfter),
                                   std::to_string(variant)};
  if (cluster.Run(args) != 0) throw std::runtime_error("no game was recorded for " + file.string());
  return ReadText(file);
}

inline replay::ReplayData Decoded(const std::string& bytes) {
  replay::ReplayData game;
  std::string error;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!replay::DecodeReplay({data, bytes.size()}, &game, &error)) throw std::runtime_error(error);
  return game;
}

inline std::string Encoded(const replay::ReplayData& game) {
  const std::vector<std::uint8_t> bytes = replay::EncodeReplay(game);
  return std::string(bytes.begin(), bytes.end());
}

// `good` with its clock run fast for a moment: two frames' readings pulled back to just after the
// frame before them, inside one second of the game, so that the game (which reads whole seconds)
// plays the same and verifies, but three frames take under a frame's time: not at the game's pace.
// The first place where it verifies so, written to `folder`.
inline std::string Unpaced(const std::string& good, const fs::path& folder) {
  const replay::ReplayData game = Decoded(good);
  for (std::size_t m = game.readings.size() / 2; m + 3 < game.readings.size(); m += 7) {
    replay::ReplayData fast = game;
    fast.readings[m + 1] = fast.readings[m] + 1'000;
    fast.readings[m + 2] = fast.readings[m] + 2'000;
    const fs::path file = folder / "unpaced.replay";
    const std::string bytes = Encoded(fast);
    std::ofstream(file, std::ios::binary) << bytes;
    std::ostringstream out;
    std::ostringstream err;
    if (replay::VerifyReplay(file, out, err, replay::VerifyReport::kPlain) == replay::kVerified &&
        out.str().find("\npaced no: ") != std::string::npos) {
      return bytes;
    }
  }
  throw std::runtime_error("no place in the game where a fast clock leaves it verified");
}

// The same file claiming another format: its checksum made to match again.
inline std::string WithFormat(std::string bytes, std::uint16_t format) {
  bytes[8] = static_cast<char>(format & 0xFF);
  bytes[9] = static_cast<char>(format >> 8);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
  return bytes;
}

}  // namespace score_test
