// The `verify-worker` role: takes pending games from the database one at a time, judges each in
// a child process of its own and writes the verdict.
#pragma once

#include <string>

#include "server/sandbox.h"

namespace scores {

struct WorkerOptions {
  std::string database;
  int leaseSeconds = 60;  // a game whose worker went away is taken again after this
  int mostAttempts = 3;   // a game that stopped this many workers is refused
  SandboxLimits limits;
  bool once = false;  // stop when nothing is waiting
};

// Works until SIGTERM or SIGINT (the game in hand is finished first); returns the exit status.
int RunWorker(const WorkerOptions& options);

}  // namespace scores
