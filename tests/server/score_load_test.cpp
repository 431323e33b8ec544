// The score server under load and under faults: 200 clients sending 2,000 files at once, a
// worker killed in the middle of a game, the database stopped and started, the server killed
// and started again. After each, every game the server acknowledged is ranked or refused, none
// is lost and none is stored twice.
#include <gtest/gtest.h>

#include <ctime>

#include "tests/server/load_client.h"

namespace score_test {

namespace {

constexpr int kGoodGames = 3;

struct Games {
  std::vector<std::string> good;
  std::vector<std::string> forged;  // whole games with a digest changed: each costs a play
};

Games Record(ScoreCluster& cluster) {
  Games games;
  for (int variant = 10; variant < 10 + kGoodGames; ++variant) {
    games.good.push_back(RecordGame(cluster, kDay, variant));
    replay::ReplayData forged = Decoded(games.good.back());
    forged.checkpoints[forged.checkpoints.size() / 2].digests[1] ^= 0x100;
    games.forged.push_back(Encoded(forged));
  }
  return games;
}

void StartOnItsDay(ScoreCluster& cluster) {
  cluster.clockOffset =
      scores::DayStart(kDay) + 43'200 - static_cast<std::int64_t>(std::time(nullptr));
}

const std::vector<std::string> kOpenLimits = {"--threads", "64", "--connections", "16"};

void ExpectAllJudged(const ScoreCluster& cluster, const std::vector<LoadItem>& items,
                     const LoadRun& run) {
  const Tally tally = Check(cluster, items, run);
  EXPECT_TRUE(tally.faults.empty()) << Faults(tally);
  EXPECT_EQ(tally.ranked, static_cast<std::size_t>(kGoodGames));
}

// Sends `items` from a thread of its own; `Wait` joins it.
class Background {
 public:
  Background(const ScoreCluster& cluster, const std::vector<LoadItem>& items, int clients)
      : thread_([&, clients] { SendAll(cluster, items, clients, run); }) {}
  void Wait() { thread_.join(); }
  LoadRun run;

 private:
  std::thread thread_;
};

}  // namespace

TEST(ScoreLoad, TwoHundredClientsSendTwoThousandFilesAndEveryOneIsJudgedOnce) {
  ScoreCluster cluster;
  StartOnItsDay(cluster);
  cluster.StartServer(kOpenLimits);
  cluster.StartWorker();
  cluster.StartWorker();
  const Games games = Record(cluster);
  const std::vector<LoadItem> items = Mix(games.good, games.forged, 2000, 42);
  LoadRun run;
  SendAll(cluster, items, 200, run);
  ExpectAllJudged(cluster, items, run);
  EXPECT_EQ(run.unavailable, 0);
  EXPECT_EQ(run.unanswered, 0);
}

TEST(ScoreFaults, AWorkerKilledInTheMiddleOfAGameGivesItBackToAnother) {
  ScoreCluster cluster;
  StartOnItsDay(cluster);
  cluster.StartServer(kOpenLimits);
  const pid_t first = cluster.StartWorker({"--lease", "2"});
  const Games games = Record(cluster);
  const auto [status, sent] = cluster.Send(games.good[0], "good");
  ASSERT_EQ(status, 202);
  const std::int64_t id = sent["id"].get<std::int64_t>();  // a binding no lambda may capture
  pqxx::connection connection(cluster.Database());
  ASSERT_TRUE(WaitFor([&] {
    pqxx::read_transaction work(connection);
    return work.exec_params1("SELECT state FROM games WHERE id = $1", id)[0].as<std::string>() ==
           "verifying";
  }));
  cluster.Kill(first);
  std::vector<LoadItem> items = Mix(games.good, games.forged, 300, 7);
  cluster.StartWorker({"--lease", "2"});
  LoadRun run;
  SendAll(cluster, items, 30, run);
  ExpectAllJudged(cluster, items, run);
  EXPECT_EQ(cluster.Judged(id)["status"], "ranked");
}

TEST(ScoreFaults, TheDatabaseStoppedAndStartedUnderLoadLosesNothing) {
  ScoreCluster cluster;
  StartOnItsDay(cluster);
  const pid_t server = cluster.StartServer(kOpenLimits);
  cluster.StartWorker();
  cluster.StartWorker();
  const Games games = Record(cluster);
  const std::vector<LoadItem> items = Mix(games.good, games.forged, 1000, 8);
  Background load(cluster, items, 50);
  ASSERT_TRUE(WaitFor([&] { return load.run.answered >= 150; }));
  cluster.StopDatabase();
  // Meanwhile the server answers, and says the database is away.
  EXPECT_TRUE(WaitFor([&] {
    auto answer = cluster.Client().Get("/api/games/1");
    return answer && answer->status == 503 && answer->has_header("Retry-After");
  }));
  cluster.StartDatabase();
  load.Wait();
  ExpectAllJudged(cluster, items, load.run);
  EXPECT_GT(load.run.unavailable, 0);
  EXPECT_EQ(waitpid(server, nullptr, WNOHANG), 0) << "the server stopped with the database";
}

TEST(ScoreFaults, TheServerKilledAndStartedUnderLoadLosesNothing) {
  ScoreCluster cluster;
  StartOnItsDay(cluster);
  const pid_t server = cluster.StartServer(kOpenLimits);
  const int port = cluster.Port();
  cluster.StartWorker();
  const Games games = Record(cluster);
  const std::vector<LoadItem> items = Mix(games.good, games.forged, 1000, 9);
  Background load(cluster, items, 50);
  ASSERT_TRUE(WaitFor([&] { return load.run.answered >= 150; }));
  cluster.Kill(server);
  cluster.StartServer(kOpenLimits, port);
  load.Wait();
  ExpectAllJudged(cluster, items, load.run);
}

}  // namespace score_test
