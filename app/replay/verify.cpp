#include "app/replay/verify.h"

#include <string>
#include <utility>

#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/replay/bytes.h"
#include "app/replay/playback.h"
#include "app/replay/replay_file.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/printable_text.h"
#include "play/game_state.h"

namespace replay {

namespace {

// The world verification builds, emptied again however it ends.
class HeadlessWorld {
 public:
  HeadlessWorld() {
    platform::InstallHeadlessDevice();
    KitSetScreenMode(640, 480, 32, 60);
    opened_ = KitInit() == 0;
    ResetGameState();
    BuildWorld(WorldModels::kNone);
  }
  ~HeadlessWorld() {
    ClearWorld();
    KitEnd();
  }
  HeadlessWorld(const HeadlessWorld&) = delete;
  HeadlessWorld& operator=(const HeadlessWorld&) = delete;
  bool Opened() const { return opened_; }

 private:
  bool opened_ = false;
};

}  // namespace

int VerifyReplay(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  ReplayData replay;
  std::string error;
  if (!LoadReplayFile(file, &replay, &error)) {
    err << "puchimeran: " << platform::PrintableText(error) << '\n';
    return kUnreadable;
  }
  HeadlessWorld world;
  if (!world.Opened()) {
    err << "puchimeran: the headless kit did not start\n";
    return kUnreadable;
  }
  ReplayPlayback playback(std::move(replay), OnMismatch::kStop);
  if (!playback.Begin(&error)) {
    err << "puchimeran: " << error << '\n';
    return kUnreadable;
  }
  while (!playback.Finished()) RunGameFrame(kNoModel, &playback);
  if (!playback.Fault().empty()) {
    err << "puchimeran: the replay cannot be played: " << playback.Fault() << '\n';
    return kUnreadable;
  }
  if (!playback.Mismatch().empty()) {
    err << "puchimeran: the replay disagrees at " << playback.Mismatch() << '\n';
    return kDisagrees;
  }
  out << "score " << playback.FinalScore() << '\n'
      << "digest " << Hex64(playback.FinalDigest()) << '\n';
  out.flush();
  return kVerified;
}

}  // namespace replay
