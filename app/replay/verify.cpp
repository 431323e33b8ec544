#include "app/replay/verify.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/daily_game.h"
#include "app/entry_point.h"
#include "app/frame_loop.h"
#include "app/replay/bytes.h"
#include "app/replay/pacing.h"
#include "app/replay/playback.h"
#include "app/replay/replay_file.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/printable_text.h"
#include "platform/utf8_decode.h"
#include "platform/utf8_path.h"
#include "play/game_state.h"

namespace replay {

namespace {

// The world verification builds, emptied again however it ends.
class HeadlessWorld {
 public:
  HeadlessWorld() {
    platform::InstallHeadlessDevice(platform::HeadlessDraws::kDiscarded);  // nothing is shown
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

// What a verification found, for either report.
struct Outcome {
  int status = kUnreadable;
  std::string problem;  // why it disagrees or cannot be read
  bool read = false;    // the file was read: the fields below are its
  std::uint16_t format = 0;
  std::string gameVersion;
  std::string dailyDate;
  std::size_t frames = 0;
  Pace pace;
  std::int64_t score = 0;  // kVerified only
  std::uint64_t digest = 0;
};

void Play(ReplayData replay, Outcome& outcome) {
  HeadlessWorld world;
  if (!world.Opened()) {
    outcome.problem = "the headless kit did not start";
    return;
  }
  if (!replay.dailyDate.empty() && replay.startState != DailyStartState(replay.dailyDate)) {
    outcome.status = kDisagrees;
    outcome.problem = "it is dated as the game of " + replay.dailyDate +
                      ", and does not start from that day's start";
    return;
  }
  std::string error;
  ReplayPlayback playback(std::move(replay), OnMismatch::kStop);
  if (!playback.Begin(&error)) {
    outcome.problem = error;
    return;
  }
  while (!playback.Finished()) RunGameFrame(kNoModel, &playback);
  if (!playback.Fault().empty()) {
    outcome.problem = "the replay cannot be played: " + playback.Fault();  // still unreadable
    return;
  }
  if (!playback.Mismatch().empty()) {
    outcome.status = kDisagrees;
    outcome.problem = "the replay disagrees at " + playback.Mismatch();
    return;
  }
  outcome.status = kVerified;
  outcome.score = playback.FinalScore();
  outcome.digest = playback.FinalDigest();
}

Outcome Verify(const std::filesystem::path& file) {
  Outcome outcome;
  ReplayData replay;
  if (!LoadReplayFile(file, &replay, &outcome.problem)) return outcome;
  outcome.read = true;
  outcome.format = replay.format;
  outcome.gameVersion = replay.gameVersion;
  outcome.dailyDate = replay.dailyDate;
  outcome.frames = replay.frames.size();
  outcome.pace = CheckPace(replay);
  Play(std::move(replay), outcome);
  return outcome;
}

void WritePlain(const Outcome& outcome, std::ostream& out, std::ostream& err) {
  if (outcome.status != kVerified) {
    err << "puchimeran: " << platform::PrintableText(outcome.problem) << '\n';
    return;
  }
  out << "score " << outcome.score << '\n'
      << "digest " << Hex64(outcome.digest) << '\n'
      << "daily " << (outcome.dailyDate.empty() ? "none" : outcome.dailyDate) << '\n'
      << "paced " << (outcome.pace.paced ? "yes" : "no: " + outcome.pace.reason) << '\n';
  out.flush();
}

const char* StatusMeaning(int status) {
  switch (status) {
    case kVerified:
      return "verified: every digest recorded with the game matches";
    case kDisagrees:
      return "disagrees: this build plays another game from the file";
    default:
      return "unreadable: the file is not a replay this game can read";
  }
}

void WriteJson(const std::filesystem::path& file, const Outcome& outcome, std::ostream& out) {
  const bool verified = outcome.status == kVerified;
  const auto text = [](const std::string& value) {
    return value.empty() ? std::string("null") : JsonString(value);
  };
  const auto known = [&](const std::string& value) { return outcome.read ? value : "null"; };
  out << "{\"file\":" << JsonString(platform::Utf8FromPath(file))
      << ",\"status\":" << outcome.status
      << ",\"meaning\":" << JsonString(StatusMeaning(outcome.status))
      << ",\"problem\":" << text(verified ? std::string() : outcome.problem)
      << ",\"score\":" << (verified ? std::to_string(outcome.score) : "null")
      << ",\"digest\":" << (verified ? JsonString(Hex64(outcome.digest)) : "null")
      << ",\"frames\":" << known(std::to_string(outcome.frames))
      << ",\"format\":" << known(std::to_string(outcome.format))
      << ",\"gameVersion\":" << known(JsonString(outcome.gameVersion))
      << ",\"daily\":" << text(outcome.dailyDate)
      << ",\"paced\":" << known(outcome.pace.paced ? "true" : "false")
      << ",\"paceReason\":" << text(outcome.pace.reason) << "}\n";
  out.flush();
}

}  // namespace

int VerifyReplay(const std::filesystem::path& file, std::ostream& out, std::ostream& err,
                 VerifyReport report) {
  const Outcome outcome = Verify(file);
  if (report == VerifyReport::kJson) {
    if (outcome.status != kVerified) {
      err << "puchimeran: " << platform::PrintableText(outcome.problem) << '\n';
    }
    WriteJson(file, outcome, out);
  } else {
    WritePlain(outcome, out, err);
  }
  return outcome.status;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  while (!text.empty()) {
    char32_t c = 0;
    std::size_t length = platform::DecodeUtf8(text, &c);
    if (length == 0) {
      json += "\\ufffd";  // not UTF-8: one replacement a byte
      text.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      json.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return json + "\"";
}

}  // namespace replay
