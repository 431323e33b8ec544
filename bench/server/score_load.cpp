// The score server's figures on this machine: a private PostgreSQL, the server and WORKERS
// workers, CLIENTS clients sending GAMES files of the tests' mix with GOOD whole good games (and
// as many forged ones, each of which costs a whole play too); then a day's table of a million
// generated entries.
//   score_load [CLIENTS=200] [GAMES=2000] [GOOD=100] [WORKERS=2]
// Prints the submission latency (median, 99th percentile), games played again per second per
// worker, the workers' memory, and how long the table of a million entries takes to answer.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>

#include "tests/server/load_client.h"

using namespace score_test;

namespace {

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[static_cast<std::size_t>(p * (values.size() - 1))];
}

long StatusKb(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
  }
  return 0;
}

// The median time of `count` answers to `path`, in milliseconds.
double TimeGet(const ScoreCluster& cluster, const std::string& path, int count) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    auto answer = cluster.Client().Get(path);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!answer || answer->status != 200) std::printf("  %s failed\n", path.c_str());
  }
  return Percentile(times, 0.5);
}

}  // namespace

int Measure(int argc, char** argv);

// A failure still stops the cluster and the processes (the cluster's destructor runs).
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    return Measure(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "score_load: %s\n", error.what());
    return 1;
  }
}

int Measure(int argc, char** argv) {
  const int clients = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::size_t count = argc > 2 ? std::atoi(argv[2]) : 2000;
  const int goodCount = argc > 3 ? std::atoi(argv[3]) : 100;
  const int workerCount = argc > 4 ? std::atoi(argv[4]) : 2;
  ScoreCluster cluster;
  cluster.clockOffset =
      scores::DayStart(kDay) + 43'200 - static_cast<std::int64_t>(std::time(nullptr));
  cluster.StartServer({"--threads", "64", "--connections", "16"});
  std::printf("recording %d good games...\n", goodCount);
  std::vector<std::string> good, forged;
  for (int variant = 0; variant < goodCount; ++variant) {
    good.push_back(RecordGame(cluster, kDay, 1000 + variant));
    replay::ReplayData changed = Decoded(good.back());
    changed.checkpoints.back().digests[1] ^= 1;
    forged.push_back(Encoded(changed));
  }
  const std::vector<LoadItem> items = Mix(good, forged, count, 2027);

  // The workers run while the files come in: what a player waits for an answer under load.
  std::vector<pid_t> workers;
  const auto sendStart = Clock::now();
  for (int i = 0; i < workerCount; ++i) workers.push_back(cluster.StartWorker());
  LoadRun run;
  SendAll(cluster, items, clients, run);
  const double sendSeconds = std::chrono::duration<double>(Clock::now() - sendStart).count();
  std::vector<double> latencies;
  for (const Sent& sent : run.sent) latencies.push_back(sent.seconds * 1000);
  std::printf("%zu files from %d clients in %.2f s: submission median %.1f ms, p99 %.1f ms\n",
              items.size(), clients, sendSeconds, Percentile(latencies, 0.5),
              Percentile(latencies, 0.99));
  const auto drainStart = sendStart;
  long peakWorkerKb = 0;
  pqxx::connection connection(cluster.Database());
  WaitFor(
      [&] {
        for (pid_t worker : workers)
          peakWorkerKb = std::max(peakWorkerKb, StatusKb(worker, "VmRSS:"));
        pqxx::read_transaction work(connection);
        return work.exec1("SELECT count(*) FROM games WHERE state IN ('pending', 'verifying')")[0]
                   .as<std::int64_t>() == 0;
      },
      3600);
  const double drainSeconds = std::chrono::duration<double>(Clock::now() - drainStart).count();
  const Tally tally = Check(cluster, items, run);
  const std::size_t played = 2 * static_cast<std::size_t>(goodCount);  // good and forged
  std::printf(
      "%zu games judged (%zu ranked, %zu refused) in %.2f s by %d workers: "
      "%.2f whole games per second per worker\n",
      tally.rows, tally.ranked, tally.refused, drainSeconds, workerCount,
      played / drainSeconds / workerCount);
  std::printf("worker memory: %ld KiB resident at most (the worker itself)\n", peakWorkerKb);
  for (pid_t worker : workers) cluster.Kill(worker, SIGTERM);
  std::printf("the workers' own account (the children playing the games):\n%s",
              ReadText(cluster.Folder() / "worker-1.log").c_str());
  if (!tally.faults.empty()) std::printf("FAULTS:\n%s", Faults(tally).c_str());

  // A day's table of a million entries.
  {
    pqxx::work work(connection);
    work.exec(
        "INSERT INTO games (name, address, replay, sha256, submitted_at, state, day, score, "
        "digest, "
        "judged_at) SELECT 'player ' || n, '10.0.0.' || (n % 250), '\\x00'::bytea, "
        "sha256(int8send(n)), now(), 'ranked', '2027-01-04', (n * 7919) % 100000, "
        "'0000000000000000', now() FROM generate_series(1::bigint, 1000000) AS n");
    work.exec("ANALYZE games");
    work.commit();
  }
  pqxx::read_transaction work(connection);
  const std::int64_t last =
      work.exec1("SELECT id FROM games WHERE day = '2027-01-04' ORDER BY score, id DESC LIMIT 1")[0]
          .as<std::int64_t>();
  std::printf(
      "a day of a million entries: top 100 as JSON %.1f ms, the page (7 days) %.1f ms, "
      "the rank of the last entry %.1f ms (medians of 20)\n",
      TimeGet(cluster, "/api/daily/2027-01-04?limit=100", 20), TimeGet(cluster, "/", 20),
      TimeGet(cluster, "/api/games/" + std::to_string(last), 20));
  return tally.faults.empty() ? 0 : 1;
}
