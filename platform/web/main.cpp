// ぷちめらん！: the program starts here in the browser, on the web device, with the page's
// replays: a replay the player opens or drops on the page is shown (the page leaves its bytes in
// the in-memory file system, and the game takes them at the top of the next frame), and every
// finished game is kept for "Save the last game". "Today's game" makes every game after it start
// from the day's start, as --daily does on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/daily_game.h"
#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/replay/bytes.h"
#include "app/replay/replay_desk.h"
#include "app/replay/replay_file.h"
#include "app/replay/replay_viewer.h"
#include "app/replay/world_state.h"
#include "platform/kit_context.h"
#include "platform/web/web_device.h"

namespace {

// Where page.js puts a replay handed in, and where the last finished game is left for it.
constexpr const char* kHandedIn = "/replays/watch.replay";
constexpr const char* kLastGame = "/replays/last-game.replay";

// The bytes of a file of the in-memory file system, which is then removed; empty when there is
// none or it is larger than any replay.
std::vector<std::uint8_t> TakeFile(const char* path) {
  std::vector<std::uint8_t> bytes;
  std::error_code code;
  const std::uintmax_t size = std::filesystem::file_size(path, code);
  if (!code && size <= replay::kLargestReplayFile) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove(path, code);
  return bytes;
}

class PageReplays final : public FrameObserver {
 public:
  void LoopStarting() override {
    programStart_ = replay::SaveWorld();  // the day's start, should the player ask for it
    desk_.LoopStarting();
  }

  void FrameStarting() override {
    if (!daily_ &&
        EM_ASM_INT({ return Module['dailyWanted'] ? Module['dailyWanted']() : 0; }) != 0) {
      daily_.emplace(std::string());
      daily_->TakeStartState(std::move(programStart_));
      daily_->SetReplayShown([this] { return desk_.Watching(); });
    }
    if (EM_ASM_INT({ return Module['replayHandedIn'] ? Module['replayHandedIn']() : 0; }) != 0) {
      TakeReplay();
    }
    desk_.FrameStarting();
    if (desk_.ReplaysRefused() != refused_) {
      refused_ = desk_.ReplaysRefused();
      Tell("refused", desk_.Refusal());
    }
    if (desk_.ReplaysBegun() != begun_) {
      begun_ = desk_.ReplaysBegun();
      Tell("begun", "");
    }
  }

  replay::ReplayShell& Shell() { return desk_.Shell(); }

  RulesSource* Source() override { return desk_.Source(); }
  std::int64_t ShowNotBeforeNs() override { return desk_.ShowNotBeforeNs(); }
  bool StepsFailed(const std::exception& fault) override { return desk_.StepsFailed(fault); }

  void StepsDone() override {
    desk_.StepsDone();
    if (daily_ && daily_->GamesStarted() != dailyGames_) {
      dailyGames_ = daily_->GamesStarted();
      Tell("daily", daily_->Date());
    }
    if (desk_.ReplaysShown() != shown_) {
      shown_ = desk_.ReplaysShown();
      char text[96];
      std::snprintf(text, sizeof text, "score %" PRId64 " digest %s", desk_.ShownScore(),
                    replay::Hex64(desk_.ShownDigest()).c_str());
      Tell("shown", desk_.ShownMismatch().empty() ? text : desk_.ShownMismatch());
    }
    if (desk_.GamesKept() != kept_) {
      kept_ = desk_.GamesKept();
      const std::vector<std::uint8_t> file = desk_.LastGameFile();
      std::ofstream(kLastGame, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(file.data()),
                 static_cast<std::streamsize>(file.size()));
      Tell("kept", desk_.LastGameName());
    }
  }

 private:
  void TakeReplay() {
    const std::vector<std::uint8_t> bytes = TakeFile(kHandedIn);
    std::string error;
    if (bytes.empty()) {
      Tell("refused", "it is empty, or too large for a replay");
    } else if (!desk_.Watch(bytes, &error)) {
      Tell("refused", error);
    }
  }

  // Hands page.js what happened (Module.replayNews): "begun", "shown" (the score and digest, or
  // where the replay disagreed), "refused" (why), "kept" (a name for the saved file), "daily"
  // (the date of today's game just started).
  static void Tell(const char* what, const std::string& text) {
    EM_ASM(
        {
          if (Module['replayNews']) Module['replayNews'](UTF8ToString($0), UTF8ToString($1));
        },
        what, text.c_str());
  }

  replay::ReplayDesk desk_;
  std::vector<std::uint8_t> programStart_;
  std::optional<DailyGames> daily_;
  std::int64_t dailyGames_ = 0;
  std::int64_t refused_ = 0;
  std::int64_t begun_ = 0;
  std::int64_t shown_ = 0;
  std::int64_t kept_ = 0;
};

// The viewer of a replay shown on the page, with the page's buttons and bar (page.js queues
// what they ask in Module.viewerAsks: a command's number, or 6 for the bar with
// Module.viewerJumpTo's fraction), and the page told where the replay stands
// (Module.viewerState) whenever that changes.
class PageViewer final : public FrameObserver {
 public:
  explicit PageViewer(PageReplays& replays) : viewer_(replays, replays.Shell()) {}

  void LoopStarting() override { viewer_.LoopStarting(); }
  void FrameStarting() override { viewer_.FrameStarting(); }
  RulesSource* Source() override { return viewer_.Source(); }
  void StepsDone() override { viewer_.StepsDone(); }
  std::int64_t ShowNotBeforeNs() override { return viewer_.ShowNotBeforeNs(); }
  void RunFrames(ModelHandle playerModel) override {
    TakeAsks();
    viewer_.RunFrames(playerModel);
    TellState();
  }

 private:
  void TakeAsks() {
    for (int ask; (ask = EM_ASM_INT({
                     var asks = Module['viewerAsks'];
                     return asks && asks.length ? asks.shift() : -1;
                   })) >= 0;) {
      if (ask == 6) {
        viewer_.JumpTo(EM_ASM_DOUBLE({ return Module['viewerJumpTo'] || 0; }));
      } else if (ask < 6) {
        viewer_.Command(static_cast<replay::ViewerCommand>(ask));
      }
    }
  }

  void TellState() {
    const bool watching = viewer_.Watching();
    const int positionTenths = watching ? static_cast<int>(viewer_.PositionNs() / 100'000'000) : 0;
    const int lengthTenths = watching ? static_cast<int>(viewer_.LengthNs() / 100'000'000) : 0;
    const int state[] = {watching ? 1 : 0, viewer_.Paused() ? 1 : 0, viewer_.Speed(),
                         positionTenths, lengthTenths};
    if (std::equal(std::begin(state), std::end(state), std::begin(told_))) return;
    std::copy(std::begin(state), std::end(state), std::begin(told_));
    EM_ASM(
        {
          if (Module['viewerState']) Module['viewerState']($0, $1, $2, $3 / 10, $4 / 10);
        },
        state[0], state[1], state[2], state[3], state[4]);
  }

  replay::ReplayViewer viewer_;
  int told_[5] = {-1, -1, -1, -1, -1};
};

}  // namespace

int main() {
  std::error_code ignored;
  std::filesystem::create_directories("/replays", ignored);
  platform::InstallDevice(platform::CreateWebDevice());
  PageReplays replays;
  PageViewer viewer(replays);
  return RunProgram(&viewer);
}
