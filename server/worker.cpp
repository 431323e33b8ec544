#include "server/worker.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "server/store.h"

namespace scores {

namespace {

std::atomic<bool> g_stopping{false};

void AskToStop(int) {
  g_stopping = true;
}

// A verdict not yet written: the database went away as it was being written. It is written
// as soon as the database is back, rather than waiting for the lease to run out and playing the
// game again.
struct Unwritten {
  Claim claim;
  Verdict verdict;
  bool giveBack = false;
};

void Write(Store& store, const Unwritten& done) {
  if (done.giveBack) {
    store.GiveBack(done.claim);
  } else if (!store.Record(done.claim, done.verdict)) {
    std::fprintf(stderr, "puchimeran-scores: game %lld was taken by another worker meanwhile\n",
                 static_cast<long long>(done.claim.id));
  }
}

// Judges one claimed game.
Unwritten Judge(const Claim& claim, const WorkerOptions& options) {
  Unwritten done{claim, {}, false};
  if (claim.attempt > options.mostAttempts) {
    done.verdict.reason = "damaged: playing it stopped " + std::to_string(claim.attempt - 1) +
                          " workers before they could finish";
  } else {
    done.giveBack = JudgeInChild(claim.replay, claim.submittedAt, options.limits, &done.verdict) ==
                    SandboxResult::kGiveBack;
  }
  done.claim.replay.clear();
  return done;
}

}  // namespace

int RunWorker(const WorkerOptions& options) {
  struct sigaction stop {};
  stop.sa_handler = AskToStop;
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  Store store(options.database);
  bool away = false;
  std::optional<Unwritten> unwritten;
  std::int64_t games = 0;
  while (!g_stopping || unwritten) {
    try {
      if (unwritten) {
        Write(store, *unwritten);
        unwritten.reset();
      }
      if (g_stopping) break;
      const std::optional<Claim> claim = store.ClaimNext(options.leaseSeconds);
      if (away) std::fprintf(stderr, "puchimeran-scores: the database is back\n");
      away = false;
      if (claim) {
        unwritten = Judge(*claim, options);
        ++games;
        continue;
      }
      if (options.once) break;
      // Word of a new game wakes the worker; a lease that ran out is seen within the second.
      store.WaitForNews(1);
    } catch (const Unavailable& error) {
      if (!away) std::fprintf(stderr, "puchimeran-scores: the database is away: %s", error.what());
      away = true;
      if (g_stopping) break;  // the lease gives the game back
      sleep(1);
    }
  }
  std::fprintf(
      stderr,
      "puchimeran-scores: worker stopped after %lld games; the largest child held %ld KiB\n",
      static_cast<long long>(games), g_largestChildKb);
  return 0;
}

}  // namespace scores
