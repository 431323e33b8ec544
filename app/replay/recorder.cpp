#include "app/replay/recorder.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>
#include <utility>

#include "app/daily_game.h"
#include "app/version.h"
#include "platform/key_codes.h"
#include "platform/kit_message.h"
#include "platform/local_time.h"
#include "platform/utf8_path.h"
#include "play/game_state.h"

namespace replay {

namespace {

// One digest every second of play, 60 frames.
constexpr std::size_t kFramesPerCheckpoint = 60;
// Room made at a game's start, so that its frames add nothing to the heap: 90 seconds at 60
// frames a second with some to spare, a clock reading a frame and one at the start, a digest a
// second and one at the end.
constexpr std::size_t kFramesReserved = 6'000;
constexpr std::size_t kReadingsReserved = kFramesReserved + 16;
constexpr std::size_t kCheckpointsReserved = kFramesReserved / kFramesPerCheckpoint + 16;

std::int64_t SecondsNow() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

std::string ReplayFileName(std::int64_t secondsSince1970, std::int64_t score) {
  const std::tm local = platform::LocalTime(static_cast<std::time_t>(secondsSince1970));
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d_%lld.replay",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<long long>(score));
  return text;
}

ReplayRecorder::ReplayRecorder(std::filesystem::path folder) : folder_(std::move(folder)) {
  // Opened once: the games of this run go to this folder, whatever its name leads to later.
  std::string error;
  kept_ = platform::KeepFolder(folder_, &error);
  enabled_ = kept_ != nullptr;
  if (!enabled_) {
    platform::KitMessage("games are not recorded: the folder %s cannot take replays (%s)",
                         platform::Utf8FromPath(folder_).c_str(), error.c_str());
    return;
  }
  Reserve();
}

ReplayRecorder::ReplayRecorder(InMemory) : inMemory_(true), enabled_(true) {
  Reserve();
}

ReplayRecorder::~ReplayRecorder() = default;

void ReplayRecorder::Reserve() {
  // Both games kept in memory, the one being recorded and the last finished, trade places at
  // each game's end, so both get the room.
  for (ReplayData* game : {&replay_, &lastGame_}) {
    game->frames.reserve(kFramesReserved);
    game->readings.reserve(kReadingsReserved);
    game->checkpoints.reserve(kCheckpointsReserved);
  }
}

void ReplayRecorder::HearingStops() {
  recording_ = false;
}

void ReplayRecorder::GameStarting() {
  if (!enabled_) return;
  // Everything the game reads from here on is kept, starting with the state it starts from and
  // the keys of this frame. The room was made when the recorder started, and the last game's
  // start state leaves its room to this one's.
  recording_ = true;
  replay_.gameVersion = stamp_ != nullptr ? stamp_->gameVersion : kGameVersion;
  replay_.recordedAt = 0;
  replay_.dailyDate = DailyDateOfThisGame();  // set by now: today's game is in place
  SaveWorld(replay_.startState);
  replay_.frames.clear();
  replay_.readings.clear();
  replay_.checkpoints.clear();
  replay_.finalScore = 0;
  replay_.frames.push_back(PackKeys(keySnapshot));
}

void ReplayRecorder::KeysRead(const KeySnapshot& keys) {
  if (recording_) replay_.frames.push_back(PackKeys(keys));
}

void ReplayRecorder::ClockRead(std::int64_t reading) {
  if (recording_) replay_.readings.push_back(reading);
}

void ReplayRecorder::GameGoesBack(std::size_t frame, std::size_t readings) {
  if (!recording_) return;
  if (frame == 0 || frame > replay_.frames.size() || readings > replay_.readings.size()) {
    // Back to a frame this game has not reached: what it holds is not the game that goes on.
    recording_ = false;
    return;
  }
  replay_.frames.resize(frame);
  replay_.readings.resize(readings);
  while (!replay_.checkpoints.empty() && replay_.checkpoints.back().frame >= frame) {
    replay_.checkpoints.pop_back();
  }
}

void ReplayRecorder::StepsDone() {
  if (!recording_) return;
  const std::size_t frame = replay_.frames.size() - 1;
  const bool ended = !g_playing;
  if (ended || (frame + 1) % kFramesPerCheckpoint == 0) {
    replay_.checkpoints.push_back(Checkpoint{static_cast<std::uint32_t>(frame), DigestWorld()});
  }
  if (ended) Finish();
}

void ReplayRecorder::Finish() {
  recording_ = false;
  replay_.finalScore = g_score;
  replay_.recordedAt = stamp_ != nullptr ? stamp_->recordedAt : SecondsNow();
  if (inMemory_) {
    // The finished game is kept; the one before it gives its room to the next game.
    std::swap(lastGame_, replay_);
    ++gamesKept_;
    return;
  }
  const std::string first = ReplayFileName(replay_.recordedAt, g_score);
  std::string name = first;
  for (int n = 2; kept_->Has(name); ++n) {
    name = first.substr(0, first.size() - 7) + "-" + std::to_string(n) + ".replay";
  }
  const std::filesystem::path file = folder_ / platform::PathFromUtf8(name);
  std::string error;
  if (!SaveReplayFile(*kept_, name, file, replay_, &error)) {
    // Said once: the recorder stops and the game plays on.
    platform::KitMessage("games are no longer recorded: %s", error.c_str());
    enabled_ = false;
    return;
  }
  lastFile_ = file;
}

}  // namespace replay
