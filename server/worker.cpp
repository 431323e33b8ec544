#include "server/worker.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "server/store.h"

namespace scores {

namespace {

std::atomic<bool> g_stopping{false};

void AskToStop(int) { g_stopping = true; }

// Judges one claimed game and writes what came of it.
void Work(Store& store, const Claim& claim, const WorkerOptions& options) {
  Verdict verdict;
  if (claim.attempt > options.mostAttempts) {
    verdict.reason = "damaged: playing it stopped " + std::to_string(claim.attempt - 1) +
                     " workers before they could finish";
  } else if (JudgeInChild(claim.replay, claim.submittedAt, options.limits, &verdict) ==
             SandboxResult::kGiveBack) {
    store.GiveBack(claim);
    return;
  }
  if (!store.Record(claim, verdict)) {
    std::fprintf(stderr, "puchimeran-scores: game %lld was taken by another worker meanwhile\n",
                 static_cast<long long>(claim.id));
  }
}

}  // namespace

int RunWorker(const WorkerOptions& options) {
  struct sigaction stop {};
  stop.sa_handler = AskToStop;
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  Store store(options.database);
  bool away = false;
  while (!g_stopping) {
    try {
      const std::optional<Claim> claim = store.ClaimNext(options.leaseSeconds);
      if (away) std::fprintf(stderr, "puchimeran-scores: the database is back\n");
      away = false;
      if (claim) {
        Work(store, *claim, options);
        continue;
      }
      if (options.once) break;
      // Word of a new game wakes the worker; a lease that ran out is seen within the second.
      store.WaitForNews(1);
    } catch (const Unavailable& error) {
      if (!away) std::fprintf(stderr, "puchimeran-scores: the database is away: %s", error.what());
      away = true;
      sleep(1);
    }
  }
  return 0;
}

}  // namespace scores
