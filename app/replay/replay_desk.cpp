#include "app/replay/replay_desk.h"

#include <utility>

namespace replay {

// A replay shown here is not kept as a game: the recorder hears the player only.
ReplayDesk::ReplayDesk() : recorder_(ReplayRecorder::InMemory{}) {
  shell_.Keep(recorder_, Hears::kThePlayerOnly);
}

ReplayDesk::~ReplayDesk() = default;

bool ReplayDesk::Watch(std::span<const std::uint8_t> file, std::string* error) {
  ReplayData data;
  if (!DecodeReplay(file, &data, error)) return false;
  shell_.Show(std::make_unique<ReplayPlayback>(std::move(data), OnMismatch::kPlayOn));
  return true;
}

std::vector<std::uint8_t> ReplayDesk::LastGameFile() const {
  if (recorder_.GamesKept() == 0) return {};
  return EncodeReplay(recorder_.LastGame());
}

std::string ReplayDesk::LastGameName() const {
  const ReplayData& game = recorder_.LastGame();
  return ReplayFileName(game.recordedAt, game.finalScore);
}

}  // namespace replay
