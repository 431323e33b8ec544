// Judging a file in a child process of its own, with limits on its processor time and memory,
// so that no file can hang a worker or take it down.
#pragma once

#include <cstdint>
#include <span>

#include "server/verdict.h"

namespace scores {

struct SandboxLimits {
  int cpuSeconds = 10;         // a 90-second game plays in well under a second
  int memoryMegabytes = 1024;  // address space: the game's pools and the headless kit
  int wallSeconds = 45;        // a child still running then is ended and the game given back
                               // (keep it below the worker's lease)
};

enum class SandboxResult {
  kJudged,    // the verdict is the child's (a file that overran a limit is refused)
  kGiveBack,  // the child was ended for running too long on a busy machine: try again later
};

// Forks a child that judges the file and sends the verdict back through a pipe. A child killed
// by its processor-time limit or stopped by a fault gives a refusal saying so.
SandboxResult JudgeInChild(std::span<const std::uint8_t> bytes, std::int64_t submittedAt,
                           const SandboxLimits& limits, Verdict* verdict);

// The most memory any child has held so far, in KiB (for the worker's last words).
extern long g_largestChildKb;

}  // namespace scores
