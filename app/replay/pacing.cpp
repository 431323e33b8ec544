#include "app/replay/pacing.h"

#include <cstdio>
#include <vector>

#include "play/game_rules.h"

namespace replay {

namespace {

// "16.000 ms", to the microsecond.
std::string Milliseconds(std::int64_t ns) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%03lld ms", ns < 0 ? "-" : "",
                static_cast<long long>((ns < 0 ? -ns : ns) / 1'000'000),
                static_cast<long long>((ns < 0 ? -ns : ns) / 1'000 % 1'000));
  return text;
}

std::string Seconds(std::int64_t ns) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(ns) / 1e9);
  return text;
}

void Add(std::vector<std::string>& reasons, std::string reason) {
  reasons.push_back(std::move(reason));
}

// The first pair of frames whose readings lie closer than the frames between them allow.
// g = reading - frame x budget: frames i < j are too close when g(j) <= g(i) - budget, so the
// largest g so far is all that must be kept.
void CheckFramesApart(const std::vector<std::int64_t>& readings,
                      std::vector<std::string>& reasons) {
  // readings[0] is the game's start, in frame 0; readings[k + 1] is frame k's end test.
  std::int64_t highest = 0;
  std::size_t highestFrame = 0;
  for (std::size_t frame = 0; frame + 1 < readings.size(); ++frame) {
    const std::int64_t reading = readings[frame + 1];
    // Readings stay within 0 and 2^62 (the reader's bound) and frames within 100,000, so
    // this cannot overflow.
    const std::int64_t g = reading - static_cast<std::int64_t>(frame) * kFrameBudgetNs;
    if (frame > 0 && g <= highest - kFrameBudgetNs) {
      const std::int64_t between = static_cast<std::int64_t>(frame - highestFrame - 1);
      Add(reasons, "frame " + std::to_string(frame) + " comes " +
                       Milliseconds(reading - readings[highestFrame + 1]) + " after frame " +
                       std::to_string(highestFrame) + ", and the frame loop puts more than " +
                       Milliseconds(between * kFrameBudgetNs) + " between them");
      return;
    }
    if (frame == 0 || g > highest) {
      highest = g;
      highestFrame = frame;
    }
  }
}

}  // namespace

Pace CheckPace(const ReplayData& replay) {
  std::vector<std::string> reasons;
  const std::vector<std::int64_t>& readings = replay.readings;
  const std::size_t frames = replay.frames.size();
  if (readings.size() != frames + 1) {
    // The game's start and one end test a frame: anything else is not the game's own clock.
    Add(reasons, "it has " + std::to_string(readings.size()) + " clock readings for " +
                     std::to_string(frames) +
                     " frames, and a game reads the clock once a frame "
                     "and once more as it starts");
  }
  if (frames > kMostPacedFrames) {
    Add(reasons, "it has " + std::to_string(frames) +
                     " frames, and a game at the game's pace has "
                     "at most " +
                     std::to_string(kMostPacedFrames) + " (it ends at most " +
                     std::to_string(kMostPacedFrames - 1) + " frames after the one it starts in)");
  }
  for (std::size_t i = 1; i < readings.size(); ++i) {
    if (readings[i] < readings[i - 1]) {
      Add(reasons,
          "the clock steps back " + Milliseconds(readings[i - 1] - readings[i]) +
              (i == 1 ? std::string(" in frame 0") : " at frame " + std::to_string(i - 1)));
      break;
    }
  }
  if (readings.size() == frames + 1) CheckFramesApart(readings, reasons);
  if (!readings.empty()) {
    const std::int64_t span = readings.back() - readings.front();
    if (span < kGameSeconds * 1'000'000'000) {
      Add(reasons, "its clock readings span " + Seconds(span) + ", and a game lasts " +
                       std::to_string(kGameSeconds) + " s");
    }
  }
  Pace pace;
  pace.paced = reasons.empty();
  for (const std::string& reason : reasons) {
    if (!pace.reason.empty()) pace.reason += "; ";
    pace.reason += reason;
  }
  return pace;
}

}  // namespace replay
