// Records every finished game into a folder, one replay file each, named by the date, the time
// and the score (2026-12-16_18-04-33_12345.replay), or keeps the last one in memory (the page,
// which offers it for download). A game the program leaves unfinished is not kept. Past a game's
// first frame, recording allocates nothing: its room is made when the recorder starts. It keeps
// what the rules got, as a listener of their input (play/rules_input.h): whoever attaches it
// chooses whether a replay being shown is kept again.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/frame_loop.h"
#include "app/replay/replay_file.h"
#include "platform/kept_folder.h"
#include "play/rules_input.h"

namespace replay {

class ReplayRecorder final : public FrameObserver, public RulesListener {
 public:
  // Creates the folder when it is missing and checks that a file can be written there; when
  // not, says so once on standard error and records nothing, and the game plays on.
  explicit ReplayRecorder(std::filesystem::path folder);
  // Keeps the last finished game in memory (LastGame) instead of writing files.
  struct InMemory {};
  explicit ReplayRecorder(InMemory);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  bool Enabled() const { return enabled_; }
  // The file the last finished game went to; empty before.
  const std::filesystem::path& LastFile() const { return lastFile_; }
  // In memory: the last finished game, and how many games have finished.
  const ReplayData& LastGame() const { return lastGame_; }
  std::int64_t GamesKept() const { return gamesKept_; }

  // The games heard from now on are the replay `shown` played again (nullptr: the player's):
  // they are kept with its version and time, so that its file comes out the same, byte for byte.
  void KeepStampOf(const ReplayData* shown) { stamp_ = shown; }

  void GameStarting() override;
  void KeysRead(const KeySnapshot& keys) override;
  void ClockRead(std::int64_t reading) override;
  // The game is cut back to the frame it goes back to, so that its frames are kept once.
  void GameGoesBack(std::size_t frame, std::size_t readings) override;
  // A replay it does not hear takes over: the game under way, if any, is not kept.
  void HearingStops() override;
  void StepsDone() override;

 private:
  void Reserve();
  void Finish();

  std::filesystem::path folder_;  // as given, for the messages and LastFile
  std::unique_ptr<platform::KeptFolder> kept_;
  bool inMemory_ = false;
  bool enabled_ = false;
  bool recording_ = false;
  const ReplayData* stamp_ = nullptr;
  ReplayData replay_;
  std::filesystem::path lastFile_;
  ReplayData lastGame_;
  std::int64_t gamesKept_ = 0;
};

// "2026-12-16_18-04-33_12345.replay" for a game that ended at that local time with that score.
std::string ReplayFileName(std::int64_t secondsSince1970, std::int64_t score);

}  // namespace replay
