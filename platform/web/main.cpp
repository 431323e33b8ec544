// ぷちめらん！: the program starts here in the browser, on the web device, with the page's
// replays: a replay the player opens or drops on the page is shown (the page leaves its bytes in
// the in-memory file system, and the game takes them at the top of the next frame), and every
// finished game is kept for "Save the last game". "Today's game" makes every game after it start
// from the day's start, as --daily does on the desktop.
#include <emscripten.h>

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
    if (!daily_ && EM_ASM_INT({ return Module['dailyWanted'] ? Module['dailyWanted']() : 0; }) != 0) {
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
          .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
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
    EM_ASM({ if (Module['replayNews']) Module['replayNews'](UTF8ToString($0), UTF8ToString($1)); },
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

}  // namespace

int main() {
  std::error_code ignored;
  std::filesystem::create_directories("/replays", ignored);
  platform::InstallDevice(platform::CreateWebDevice());
  PageReplays replays;
  return RunProgram(&replays);
}
