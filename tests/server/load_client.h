// Many clients sending a mix of games at once, as players (and people sending junk) would: each
// client sends until it is answered, trying again after a refused connection or a 503, as a
// player's page does. Shared by the load and fault tests and the benchmark.
#pragma once

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/pqxx>

#include "tests/server/games.h"
#include "tests/server/score_cluster.h"

namespace score_test {

struct LoadItem {
  std::string bytes;
  std::string name;
};

struct Sent {
  int status = 0;       // the answer that ended the tries: 202, 409, 4xx; 0 for none
  std::int64_t id = 0;  // 202: the new game; 409: the first entry of the same bytes
  double seconds = 0;   // from the first try to the answer
  int tries = 0;
};

struct LoadRun {
  std::vector<Sent> sent;  // one per item, in the items' order
  std::atomic<int> answered{0};
  std::atomic<int> unavailable{0};  // 503s seen on the way
  std::atomic<int> unanswered{0};   // connections refused or dropped on the way
};

// A mix of `count` items: the good games once each, then (in a shuffled order) a fifth of them
// copies of a good or forged file, the forged games once each, and broken files of every kind.
inline std::vector<LoadItem> Mix(const std::vector<std::string>& good,
                                 const std::vector<std::string>& forged, std::size_t count,
                                 std::uint64_t seed) {
  std::mt19937_64 draw(seed);
  std::vector<LoadItem> items;
  for (const std::string& game : good) items.push_back({game, "good"});
  for (const std::string& game : forged) items.push_back({game, "forged"});
  std::vector<std::string> originals = good;
  originals.insert(originals.end(), forged.begin(), forged.end());
  while (items.size() < count) {
    const std::string& some = originals[draw() % originals.size()];
    switch (draw() % 5) {
      case 0:
        items.push_back({some, "copy"});
        break;
      case 1: {  // cut short somewhere
        items.push_back({some.substr(0, 20 + draw() % (some.size() - 40)), "cut"});
        break;
      }
      case 2: {  // one byte changed
        std::string changed = some;
        changed[draw() % changed.size()] ^= static_cast<char>(1 + draw() % 255);
        items.push_back({changed, "flipped"});
        break;
      }
      default: {  // anything at all
        std::string junk(1 + draw() % 4000, '\0');
        for (char& byte : junk) byte = static_cast<char>(draw());
        items.push_back({junk, "junk"});
      }
    }
  }
  std::shuffle(items.begin() + static_cast<std::ptrdiff_t>(good.size() + forged.size()),
               items.end(), draw);
  return items;
}

// Sends every item from `clients` threads at once; a client gives up on an item only after
// `seconds`.
inline void SendAll(const ScoreCluster& cluster, const std::vector<LoadItem>& items, int clients,
                    LoadRun& run, double seconds = 240) {
  run.sent.assign(items.size(), Sent{});
  std::atomic<std::size_t> next{0};
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < items.size(); i = next++) {
        Sent& sent = run.sent[i];
        const auto start = Clock::now();
        while (Clock::now() < deadline) {
          ++sent.tries;
          const auto [status, answer] = cluster.Send(items[i].bytes, items[i].name);
          if (status == 0 || status == 503) {
            ++(status == 0 ? run.unanswered : run.unavailable);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
          }
          sent.status = status;
          if (status == 202) sent.id = answer.value("id", std::int64_t{0});
          if (status == 409) sent.id = answer.value("first", std::int64_t{0});
          break;
        }
        sent.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ++run.answered;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

struct Tally {
  std::size_t acknowledged = 0;  // distinct games the server named
  std::size_t ranked = 0;
  std::size_t refused = 0;
  std::size_t rows = 0;
  std::vector<std::string> faults;  // what went wrong, in words
};

// Waits until every game is judged, then checks that every item was answered, that the same
// bytes always name one game and different bytes different games, and that the database holds
// exactly the games the server named, each ranked or refused.
inline Tally Check(const ScoreCluster& cluster, const std::vector<LoadItem>& items,
                   const LoadRun& run, double seconds = 240) {
  Tally tally;
  pqxx::connection connection(cluster.Database());
  const auto waiting = [&] {
    pqxx::read_transaction work(connection);
    return work.exec1("SELECT count(*) FROM games WHERE state IN ('pending', 'verifying')")[0]
        .as<std::int64_t>();
  };
  if (!WaitFor([&] { return waiting() == 0; }, seconds)) tally.faults.push_back("games still wait");
  std::map<std::string, std::int64_t> idOfBytes;
  std::map<std::int64_t, std::string> bytesOfId;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Sent& sent = run.sent[i];
    if (sent.status != 202 && sent.status != 409) {
      tally.faults.push_back(items[i].name + " item " + std::to_string(i) + " answered " +
                             std::to_string(sent.status));
      continue;
    }
    const auto [known, added] = idOfBytes.emplace(items[i].bytes, sent.id);
    if (!added && known->second != sent.id) {
      tally.faults.push_back("one file is games " + std::to_string(known->second) + " and " +
                             std::to_string(sent.id));
    }
    const auto [same, fresh] = bytesOfId.emplace(sent.id, items[i].bytes);
    if (!fresh && same->second != items[i].bytes) {
      tally.faults.push_back("game " + std::to_string(sent.id) + " is two files");
    }
  }
  tally.acknowledged = bytesOfId.size();
  pqxx::read_transaction work(connection);
  for (const auto& row : work.exec("SELECT id, state FROM games")) {
    ++tally.rows;
    const std::int64_t id = row[0].as<std::int64_t>();
    const std::string state = row[1].as<std::string>();
    if (state == "ranked") ++tally.ranked;
    if (state == "refused") ++tally.refused;
    if (!bytesOfId.count(id))
      tally.faults.push_back("game " + std::to_string(id) + " was never named");
  }
  if (tally.rows != tally.acknowledged) {
    tally.faults.push_back(std::to_string(tally.acknowledged) + " games named, " +
                           std::to_string(tally.rows) + " stored");
  }
  if (tally.ranked + tally.refused != tally.rows) tally.faults.push_back("a game is not judged");
  return tally;
}

inline std::string Faults(const Tally& tally) {
  std::string text;
  for (std::size_t i = 0; i < tally.faults.size() && i < 20; ++i) text += tally.faults[i] + "\n";
  return text;
}

}  // namespace score_test
