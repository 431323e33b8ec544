#include "server/store.h"

#include <pqxx/pqxx>

namespace scores {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS games (
  id           bigserial PRIMARY KEY,
  name         text NOT NULL,
  address      text NOT NULL,
  replay       bytea NOT NULL,
  sha256       bytea NOT NULL UNIQUE,
  submitted_at timestamptz NOT NULL,
  state        text NOT NULL DEFAULT 'pending'
               CHECK (state IN ('pending', 'verifying', 'ranked', 'refused')),
  attempts     integer NOT NULL DEFAULT 0,
  lease_until  timestamptz,
  day          date,
  score        bigint,
  digest       text,
  reason       text,
  judged_at    timestamptz
);
CREATE INDEX IF NOT EXISTS games_waiting ON games (id) WHERE state IN ('pending', 'verifying');
CREATE INDEX IF NOT EXISTS games_waiting_by_address ON games (address)
  WHERE state IN ('pending', 'verifying');
CREATE INDEX IF NOT EXISTS games_table ON games (day, score DESC, id) WHERE state = 'ranked';
)sql";

// The schema is made by one process at a time: CREATE ... IF NOT EXISTS alone races.
constexpr std::int64_t kSchemaLock = 0x70756368690001;

pqxx::binarystring Bytes(const std::string& bytes) {
  return pqxx::binarystring(bytes.data(), bytes.size());
}

}  // namespace

Store::Store(std::string connection) : options_(std::move(connection)) {}
Store::~Store() = default;

pqxx::connection& Store::Connection() {
  if (!connection_ || !connection_->is_open()) {
    connection_.reset();
    listening_ = false;
    connection_ = std::make_unique<pqxx::connection>(options_);
  }
  return *connection_;
}

// Runs `work` on the connection; a connection that broke is dropped (the next call connects
// again) and the failure reported as Unavailable.
template <typename Work>
auto Store::Run(Work work) -> decltype(work(std::declval<pqxx::connection&>())) {
  try {
    return work(Connection());
  } catch (const pqxx::broken_connection& broken) {
    connection_.reset();
    listening_ = false;
    throw Unavailable(broken.what());
  } catch (const pqxx::in_doubt_error& doubt) {
    connection_.reset();
    listening_ = false;
    throw Unavailable(doubt.what());
  } catch (const pqxx::sql_error& error) {
    // The server shutting down or starting up (class 57P, 08) is the database being away.
    const std::string state = error.sqlstate();
    if (state.rfind("57P", 0) == 0 || state.rfind("08", 0) == 0) {
      connection_.reset();
      listening_ = false;
      throw Unavailable(error.what());
    }
    throw;
  }
}

void Store::ApplySchema() {
  Run([](pqxx::connection& connection) {
    pqxx::work work(connection);
    work.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
    work.exec(kSchema);
    work.commit();
    return 0;
  });
}

Submission Store::Submit(const std::string& name, const std::string& address,
                         const std::string& replay, std::int64_t submittedAt, int pendingLimit) {
  return Run([&](pqxx::connection& connection) {
    pqxx::work work(connection);
    Submission submission;
    const pqxx::result first =
        work.exec_params("SELECT id FROM games WHERE sha256 = sha256($1)", Bytes(replay));
    if (!first.empty()) {
      submission.outcome = Submission::Outcome::kDuplicate;
      submission.id = first[0][0].as<std::int64_t>();
      return submission;
    }
    // Counted, not locked: submissions from one address at the very same moment may overrun
    // the limit by as many as arrive together.
    const auto waiting = work.exec_params1(
                                 "SELECT count(*) FROM games WHERE address = $1 AND state IN "
                                 "('pending', 'verifying')",
                                 address)[0]
                             .as<std::int64_t>();
    if (waiting >= pendingLimit) {
      submission.outcome = Submission::Outcome::kTooManyPending;
      return submission;
    }
    const pqxx::result added = work.exec_params(
        "INSERT INTO games (name, address, replay, sha256, submitted_at) "
        "VALUES ($1, $2, $3, sha256($3), to_timestamp($4)) "
        "ON CONFLICT (sha256) DO NOTHING RETURNING id",
        name, address, Bytes(replay), submittedAt);
    if (added.empty()) {
      // The same bytes came in from another request in the meantime.
      work.abort();
      pqxx::work again(connection);
      submission.outcome = Submission::Outcome::kDuplicate;
      submission.id =
          again.exec_params1("SELECT id FROM games WHERE sha256 = sha256($1)", Bytes(replay))[0]
              .as<std::int64_t>();
      return submission;
    }
    submission.id = added[0][0].as<std::int64_t>();
    work.exec("NOTIFY games");  // delivered as the transaction commits
    work.commit();
    return submission;
  });
}

std::optional<GameRow> Store::Game(std::int64_t id) {
  return Run([&](pqxx::connection& connection) -> std::optional<GameRow> {
    pqxx::read_transaction work(connection);
    const pqxx::result rows = work.exec_params(
        "SELECT id, name, state, coalesce(day::text, ''), coalesce(score, 0), "
        "coalesce(digest, ''), coalesce(reason, '') FROM games WHERE id = $1",
        id);
    if (rows.empty()) return std::nullopt;
    GameRow game;
    game.id = rows[0][0].as<std::int64_t>();
    game.name = rows[0][1].as<std::string>();
    game.state = rows[0][2].as<std::string>();
    game.day = rows[0][3].as<std::string>();
    game.score = rows[0][4].as<std::int64_t>();
    game.digest = rows[0][5].as<std::string>();
    game.reason = rows[0][6].as<std::string>();
    if (game.state == "ranked") {
      game.rank =
          work.exec_params1(
                  "SELECT 1 + count(*) FROM games WHERE state = 'ranked' AND day = $1::date "
                  "AND (score > $2 OR (score = $2 AND id < $3))",
                  game.day, game.score, game.id)[0]
              .as<std::int64_t>();
    }
    return game;
  });
}

std::optional<std::string> Store::Replay(std::int64_t id) {
  return Run([&](pqxx::connection& connection) -> std::optional<std::string> {
    pqxx::read_transaction work(connection);
    const pqxx::result rows = work.exec_params("SELECT replay FROM games WHERE id = $1", id);
    if (rows.empty()) return std::nullopt;
    const pqxx::binarystring bytes(rows[0][0]);
    return bytes.str();
  });
}

std::vector<TableEntry> Store::Day(const std::string& date, int limit) {
  return Run([&](pqxx::connection& connection) {
    pqxx::read_transaction work(connection);
    const pqxx::result rows = work.exec_params(
        "SELECT id, name, score, digest FROM games WHERE state = 'ranked' AND day = $1::date "
        "ORDER BY score DESC, id LIMIT $2",
        date, limit);
    std::vector<TableEntry> entries;
    for (const auto& row : rows) {
      TableEntry entry;
      entry.id = row[0].as<std::int64_t>();
      entry.rank = static_cast<std::int64_t>(entries.size()) + 1;
      entry.name = row[1].as<std::string>();
      entry.score = row[2].as<std::int64_t>();
      entry.digest = row[3].as<std::string>();
      entries.push_back(std::move(entry));
    }
    return entries;
  });
}

std::optional<Claim> Store::ClaimNext(int leaseSeconds) {
  return Run([&](pqxx::connection& connection) -> std::optional<Claim> {
    pqxx::work work(connection);
    const pqxx::result rows = work.exec_params(
        "UPDATE games SET state = 'verifying', attempts = attempts + 1, "
        "lease_until = now() + make_interval(secs => $1) "
        "WHERE id = (SELECT id FROM games WHERE state = 'pending' "
        "OR (state = 'verifying' AND lease_until < now()) "
        "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) "
        "RETURNING id, attempts, replay, extract(epoch FROM submitted_at)::bigint",
        leaseSeconds);
    work.commit();
    if (rows.empty()) return std::nullopt;
    Claim claim;
    claim.id = rows[0][0].as<std::int64_t>();
    claim.attempt = rows[0][1].as<int>();
    const pqxx::binarystring bytes(rows[0][2]);
    claim.replay.assign(bytes.begin(), bytes.end());
    claim.submittedAt = rows[0][3].as<std::int64_t>();
    return claim;
  });
}

bool Store::Record(const Claim& claim, const Verdict& verdict) {
  return Run([&](pqxx::connection& connection) {
    pqxx::work work(connection);
    const pqxx::result rows =
        verdict.ranked
            ? work.exec_params(
                  "UPDATE games SET state = 'ranked', day = $3::date, score = $4, digest = $5, "
                  "lease_until = NULL, judged_at = now() "
                  "WHERE id = $1 AND attempts = $2 AND state = 'verifying' RETURNING id",
                  claim.id, claim.attempt, verdict.day, verdict.score, verdict.digest)
            : work.exec_params(
                  "UPDATE games SET state = 'refused', reason = $3, lease_until = NULL, "
                  "judged_at = now() "
                  "WHERE id = $1 AND attempts = $2 AND state = 'verifying' RETURNING id",
                  claim.id, claim.attempt, verdict.reason);
    work.commit();
    return !rows.empty();
  });
}

void Store::GiveBack(const Claim& claim) {
  Run([&](pqxx::connection& connection) {
    pqxx::work work(connection);
    work.exec_params(
        "UPDATE games SET state = 'pending', lease_until = NULL "
        "WHERE id = $1 AND attempts = $2 AND state = 'verifying'",
        claim.id, claim.attempt);
    work.commit();
    return 0;
  });
}

bool Store::WaitForNews(int seconds) {
  return Run([&](pqxx::connection& connection) {
    if (!listening_) {
      pqxx::nontransaction work(connection);
      work.exec("LISTEN games");
      listening_ = true;
    }
    return connection.await_notification(seconds, 0) > 0;
  });
}

std::int64_t Store::Waiting() {
  return Run([](pqxx::connection& connection) {
    pqxx::read_transaction work(connection);
    return work.exec1("SELECT count(*) FROM games WHERE state IN ('pending', 'verifying')")[0]
        .as<std::int64_t>();
  });
}

}  // namespace scores
