// The verifier's pace check and its JSON report: readings of games at the game's pace and of
// forged ones, whole forged games that verify and still read as not paced, and the JSON text.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry_point.h"
#include "app/replay/pacing.h"
#include "app/replay/recorder.h"
#include "app/replay/replay_file.h"
#include "app/replay/verify.h"
#include "platform/headless_device.h"
#include "platform/key_codes.h"
#include "platform/kit_context.h"
#include "play/game_state.h"
#include "play/rules_input.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace pace_test {

namespace fs = std::filesystem;
using test_support::TempFolder;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kStartNs = 5'000 * kMs;

// A game of `frames` frames whose frame k reads the clock at `at(k)`; the start is read in
// frame 0, `startEarlier` before its end test.
replay::ReplayData Readings(std::size_t frames, const std::function<std::int64_t(std::size_t)>& at,
                            std::int64_t startEarlier = kMs) {
  replay::ReplayData data;
  data.frames.assign(frames, 0);
  data.readings.push_back(at(0) - startEarlier);
  for (std::size_t k = 0; k < frames; ++k) data.readings.push_back(at(k));
  return data;
}

// Frames every `stepNs` up to the first whose end test finds 90 seconds since the start.
std::size_t FramesOf90Seconds(std::int64_t stepNs) {
  return static_cast<std::size_t>((90'000 * kMs - kMs + stepNs - 1) / stepNs) + 1;
}

replay::ReplayData Steady(std::int64_t stepNs) {
  return Readings(FramesOf90Seconds(stepNs), [stepNs](std::size_t k) {
    return kStartNs + static_cast<std::int64_t>(k) * stepNs;
  });
}

TEST(ReplayPace, TellsGamesAtTheGamesPaceFromForgedOnes) {
  struct Case {
    const char* what;
    replay::ReplayData data;
    const char* reason;  // nullptr: paced
  };
  // A slow frame whose end test comes late, then a quick one: two readings 9 ms apart, and
  // still at the pace (the one frame's end test came 16 ms later into it than the next one's).
  replay::ReplayData jitter = Steady(17 * kMs);
  for (std::size_t k = 100; k < jitter.readings.size(); ++k) jitter.readings[k] += 8 * kMs;
  jitter.readings[100] += 8 * kMs;
  replay::ReplayData back = Steady(17 * kMs);
  back.readings[201] = back.readings[200] - 3 * kMs;
  // Frames 0 and 2 exactly one budget apart: the whole of frame 1 lies between them, and a
  // frame lasts longer than that.
  replay::ReplayData tight = Steady(17 * kMs);
  tight.readings[2] = tight.readings[1] + kMs;
  tight.readings[3] = tight.readings[1] + replay::kFrameBudgetNs;
  replay::ReplayData justEnough = tight;
  justEnough.readings[3] += 1;
  replay::ReplayData extraReading = Steady(17 * kMs);
  extraReading.readings.push_back(extraReading.readings.back());
  const Case cases[] = {
      {"17 ms a frame, as the headless device's whole-millisecond sleeps give", Steady(17 * kMs),
       nullptr},
      {"the budget exactly, 5,402 frames", Steady(replay::kFrameBudgetNs), nullptr},
      {"a slow frame then a quick one", jitter, nullptr},
      {"frames 0 and 2 just over a budget apart", justEnough, nullptr},
      {"8 ms a frame", Steady(8 * kMs), "frame 2 comes 16.000 ms after frame 0"},
      {"6,000 frames", Steady(15 * kMs), "it has 6001 frames"},
      {"a step backwards", back, "the clock steps back 3.000 ms at frame 200"},
      {"frames 0 and 2 one budget apart", tight, "frame 2 comes 16.666 ms after frame 0"},
      {"60 seconds", Readings(3'600, [](std::size_t k) { return kStartNs + 17 * kMs * k; }),
       "span 61.184 s, and a game lasts 90 s"},
      {"a reading too many", extraReading, "clock readings for"},
  };
  for (const Case& c : cases) {
    const replay::Pace pace = replay::CheckPace(c.data);
    if (c.reason == nullptr) {
      EXPECT_TRUE(pace.paced) << c.what << ": " << pace.reason;
      EXPECT_EQ(pace.reason, "") << c.what;
    } else {
      EXPECT_FALSE(pace.paced) << c.what;
      EXPECT_NE(pace.reason.find(c.reason), std::string::npos) << c.what << ": " << pace.reason;
    }
  }
}

TEST(ReplayPace, NamesEveryReasonAForgeryGives) {
  // 8 ms a frame: too many frames for 90 seconds, and frames closer than the loop allows.
  const replay::Pace pace = replay::CheckPace(Steady(8 * kMs));
  EXPECT_NE(pace.reason.find("frames, and a game at the game's pace has at most 5402"),
            std::string::npos)
      << pace.reason;
  EXPECT_NE(pace.reason.find("; frame 2 comes"), std::string::npos) << pace.reason;
}

// ---- Whole forged games
// ---------------------------------------------------------------------------

// A build changed to cheat: the rules read a clock of its own, which the recorder keeps.
class ForgedClock final : public RulesSource, public RulesListener {
 public:
  explicit ForgedClock(std::function<std::int64_t(std::int64_t reading, std::int64_t nowNs)> clock)
      : clock_(std::move(clock)) {}
  void TakeKeys(KeySnapshot&) override {}  // the keyboard's, as read
  std::int64_t TakeReading(std::int64_t nowNs) override {
    if (readings_ == 0) firstNs_ = nowNs;
    return firstNs_ + clock_(readings_++, nowNs - firstNs_);
  }
  void GameStarting() override { readings_ = 0; }
  void KeysRead(const KeySnapshot&) override {}
  void ClockRead(std::int64_t) override {}

 private:
  std::function<std::int64_t(std::int64_t, std::int64_t)> clock_;
  std::int64_t readings_ = 0;
  std::int64_t firstNs_ = 0;
};

// The recorder's frames, with the forged clock as the rules' source in every one.
class ForgedFrames final : public FrameObserver {
 public:
  ForgedFrames(replay::ReplayRecorder& recorder, ForgedClock& clock)
      : recorder_(recorder), clock_(clock) {}
  void LoopStarting() override { recorder_.LoopStarting(); }
  void FrameStarting() override { recorder_.FrameStarting(); }
  RulesSource* Source() override { return &clock_; }
  void StepsDone() override { recorder_.StepsDone(); }

 private:
  replay::ReplayRecorder& recorder_;
  ForgedClock& clock_;
};

// One game with [C] and the right arrow held, recorded through the forged clock.
fs::path RecordForged(const fs::path& folder,
                      const std::function<std::int64_t(std::int64_t, std::int64_t)>& clock) {
  auto& device = platform::InstallHeadlessDevice();
  ClearWorld();
  device.onPump = [](platform::HeadlessDevice& d) {
    if (d.pumpCount > 2 && !g_playing) return false;
    d.keys.fill(0);
    d.keys[d.pumpCount == 1 ? kKeyC : kKeyRight] = 1;
    return true;
  };
  replay::ReplayRecorder recorder(folder);
  {
    ForgedClock forged(clock);
    const RulesListening forgedHears(forged, Hears::kEverySource);
    const RulesListening recorderHears(recorder, Hears::kEverySource);
    ForgedFrames frames(recorder, forged);
    test_support::CaptureStdout quiet;
    EXPECT_EQ(RunProgram(&frames), 0);
  }
  ClearWorld();
  return recorder.LastFile();
}

std::string Verified(const fs::path& file, int* status, replay::VerifyReport report) {
  std::ostringstream out;
  std::ostringstream err;
  *status = replay::VerifyReplay(file, out, err, report);
  return out.str() + err.str();
}

TEST(ReplayPace, ForgedGamesVerifyAndReadAsNotPacedOrAreRefused) {
  struct Case {
    const char* what;
    std::function<std::int64_t(std::int64_t reading, std::int64_t sinceStartNs)> clock;
    int status;          // a clock no game reads (one that steps back) is refused outright
    const char* reason;  // in the "paced no:" line, or in the refusal
  };
  const Case cases[] = {
      {"8 ms a frame for 600 readings, then 17 ms",
       [](std::int64_t r, std::int64_t) {
         return r < 600 ? r * 8 * kMs : 600 * 8 * kMs + (r - 600) * 17 * kMs;
       },
       replay::kVerified, "comes 16.000 ms after frame"},
      {"6,000 frames", [](std::int64_t r, std::int64_t) { return r * 15 * kMs; }, replay::kVerified,
       "it has 6000 frames"},
      {"a step backwards",
       [](std::int64_t r, std::int64_t since) { return r == 300 ? since - 30 * kMs : since; },
       replay::kUnreadable, "its clock goes back"},
      {"8 ms a frame", [](std::int64_t r, std::int64_t) { return r * 8 * kMs; },
       replay::kUnreadable, "more frames than a game lasts"},
  };
  TempFolder folder("puchimeran-forged");
  for (const Case& c : cases) {
    const fs::path file = RecordForged(folder.Path() / c.what, c.clock);
    ASSERT_FALSE(file.empty()) << c.what;
    int status = -1;
    const std::string text = Verified(file, &status, replay::VerifyReport::kPlain);
    EXPECT_EQ(status, c.status) << c.what << ": " << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
    const std::string json = Verified(file, &status, replay::VerifyReport::kJson);
    if (c.status == replay::kVerified) {
      EXPECT_NE(text.find("\ndaily none\npaced no: "), std::string::npos) << c.what << ": " << text;
      EXPECT_NE(json.find("\"paced\":false,\"paceReason\":\""), std::string::npos) << json;
    } else {
      // Read, and refused before it plays: the report still says how it was paced.
      EXPECT_NE(json.find("\"status\":2,"), std::string::npos) << json;
      EXPECT_NE(json.find("\"paced\":false"), std::string::npos) << json;
    }
  }
  // The same game at the frame loop's own pace.
  const fs::path honest = RecordForged(folder.Path() / "honest",
                                       [](std::int64_t, std::int64_t since) { return since; });
  int status = -1;
  EXPECT_NE(Verified(honest, &status, replay::VerifyReport::kPlain).find("\npaced yes\n"),
            std::string::npos);
}

// ---- The JSON report
// ------------------------------------------------------------------------------

TEST(VerifyJson, EscapesWhatJsonRequiresAndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"score 12", "\"score 12\""},
      {"a \"quoted\" name", "\"a \\\"quoted\\\" name\""},
      {"C:\\replays\\a.replay", "\"C:\\\\replays\\\\a.replay\""},
      {"line\nbreak\ttab\r", "\"line\\u000abreak\\u0009tab\\u000d\""},
      {std::string("nul\0bell\x07", 9), "\"nul\\u0000bell\\u0007\""},
      {"del\x7F", "\"del\\u007f\""},
      {"ゲーム記録/é.replay", "\"ゲーム記録/é.replay\""},
      {"bad\xFF byte", "\"bad\\ufffd byte\""},
      {"cut \xE3\x82", "\"cut \\ufffd\\ufffd\""},
      {"</script>", "\"</script>\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(replay::JsonString(text), json) << text;
}

TEST(VerifyJson, SaysWhatItKnowsOfEachOutcome) {
  TempFolder folder("puchimeran-json");
  const fs::path daily = fs::path(PUCHIMERAN_SOURCE_DIR) / "tests/data/replays/daily.replay";
  const fs::path scripted = fs::path(PUCHIMERAN_SOURCE_DIR) / "tests/data/replays/scripted.replay";
  replay::ReplayData changed;
  std::string error;
  ASSERT_TRUE(replay::LoadReplayFile(scripted, &changed, &error)) << error;
  changed.checkpoints[3].digests[1] ^= 1;
  const fs::path disagrees = folder.Path() / "disagrees.replay";
  ASSERT_TRUE(replay::SaveReplayFile(disagrees, changed, &error)) << error;
  struct Case {
    fs::path file;
    int status;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {daily,
       replay::kVerified,
       {"{\"file\":\"", "\"status\":0,\"meaning\":\"verified", "\"problem\":null,\"score\":5597,",
        "\"digest\":\"8b812dc20d078a8d\"", "\"format\":2,", "\"daily\":\"2027-01-05\"",
        "\"paced\":true,\"paceReason\":null}\n"}},
      {scripted,
       replay::kVerified,
       {"\"score\":3372,", "\"format\":1,\"gameVersion\":\"1.0.0\",\"daily\":null,"}},
      {disagrees,
       replay::kDisagrees,
       {"\"status\":1,\"meaning\":\"disagrees", "\"problem\":\"the replay disagrees at frame 239",
        "\"score\":null,\"digest\":null,\"frames\":5296,", "\"paced\":true"}},
      {folder.Path() / "missing \"quoted\".replay",
       replay::kUnreadable,
       {"missing \\\"quoted\\\".replay\"", "\"status\":2,",
        "\"frames\":null,\"format\":null,\"gameVersion\":null,\"daily\":null,\"paced\":null,"}},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(replay::VerifyReplay(c.file, out, err, replay::VerifyReport::kJson), c.status)
        << c.file;
    const std::string json = out.str();
    for (const std::string& part : c.parts) {
      EXPECT_NE(json.find(part), std::string::npos) << c.file << ": " << part << " in " << json;
    }
    EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line: " << json;
  }
}

}  // namespace pace_test
