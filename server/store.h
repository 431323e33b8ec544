// The table's database: one PostgreSQL table of games, the one source of truth for every server
// and worker. Every statement takes its values as parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <pqxx/connection>

#include "server/verdict.h"

namespace scores {

// The database cannot be reached (or went away in the middle of a statement): the caller answers
// 503 or tries again later. Whatever was not committed did not happen.
class Unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GameRow {
  std::int64_t id = 0;
  std::string name;
  std::string state;  // pending, verifying, ranked, refused
  std::string day;
  std::int64_t score = 0;
  std::string digest;
  std::string reason;
  std::int64_t rank = 0;  // ranked only
};

struct TableEntry {
  std::int64_t id = 0;
  std::int64_t rank = 0;
  std::string name;
  std::int64_t score = 0;
  std::string digest;
};

struct Submission {
  enum class Outcome { kAccepted, kDuplicate, kTooManyPending } outcome = Outcome::kAccepted;
  std::int64_t id = 0;  // the new game, or the first entry of the same bytes
};

struct Claim {
  std::int64_t id = 0;
  int attempt = 0;  // 1 for the first worker to take it
  std::vector<std::uint8_t> replay;
  std::int64_t submittedAt = 0;
};

class Store {
 public:
  explicit Store(std::string connection);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Makes the table and its indexes where they are missing; any number of processes may do it
  // at once.
  void ApplySchema();

  // Stores a game as pending, in one committed transaction, unless the same bytes are in already
  // or `address` has `pendingLimit` games waiting.
  Submission Submit(const std::string& name, const std::string& address, const std::string& replay,
                    std::int64_t submittedAt, int pendingLimit);
  std::optional<GameRow> Game(std::int64_t id);
  std::optional<std::string> Replay(std::int64_t id);
  // The day's ranked games, best first (equal scores: the first sent first).
  std::vector<TableEntry> Day(const std::string& date, int limit);

  // Takes the oldest game waiting, or one whose worker's lease ran out, for `leaseSeconds`.
  std::optional<Claim> ClaimNext(int leaseSeconds);
  // Writes the verdict, unless another worker took the game since (its lease ran out).
  bool Record(const Claim& claim, const Verdict& verdict);
  // Puts the game back in the queue, for another try.
  void GiveBack(const Claim& claim);
  // Waits up to `seconds` for word of a new game (true when one came).
  bool WaitForNews(int seconds);

  // The games not yet judged, for tests and tools.
  std::int64_t Waiting();

 private:
  pqxx::connection& Connection();
  template <typename Work>
  auto Run(Work work) -> decltype(work(std::declval<pqxx::connection&>()));

  std::string options_;
  std::unique_ptr<pqxx::connection> connection_;
  bool listening_ = false;
};

}  // namespace scores
