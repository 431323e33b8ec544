#include "server/api.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "app/daily_date.h"
#include "server/connection_deadline.h"
#include "server/store.h"
#include "server/submission_rules.h"
#include "server/verdict.h"

namespace scores {

namespace {

using Json = nlohmann::json;

// The database connections the server's threads share: as many as the database should see from
// one server, however many requests are in hand. Each connects when first needed and again after
// a failure.
class StorePool {
 public:
  StorePool(const std::string& database, int size) {
    for (int i = 0; i < size; ++i) free_.push_back(std::make_unique<Store>(database));
  }

  class Lease {
   public:
    Lease(StorePool& pool, std::unique_ptr<Store> store) : pool_(pool), store_(std::move(store)) {}
    ~Lease() { pool_.Return(std::move(store_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Store* operator->() { return store_.get(); }

   private:
    StorePool& pool_;
    std::unique_ptr<Store> store_;
  };

  // A connection, waiting a while for one; none free then counts as the database being away.
  Lease Borrow() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!returned_.wait_for(lock, std::chrono::seconds(10), [this] { return !free_.empty(); })) {
      throw Unavailable("every database connection is busy");
    }
    std::unique_ptr<Store> store = std::move(free_.back());
    free_.pop_back();
    return Lease(*this, std::move(store));
  }

 private:
  void Return(std::unique_ptr<Store> store) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      free_.push_back(std::move(store));
    }
    returned_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Store>> free_;
};

const ServeOptions* g_options = nullptr;
RateLimit* g_rate = nullptr;
StorePool* g_stores = nullptr;

StorePool::Lease ThreadStore() {
  return g_stores->Borrow();
}

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr)) + g_options->clockOffset;
}

void Answer(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  // Text from a file (a date, a reason) that is not UTF-8 goes out as U+FFFD, never as an error.
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n",
                  "application/json; charset=utf-8");
}

void Refuse(httplib::Response& res, int status, const std::string& reason) {
  Answer(res, status, Json{{"status", "refused"}, {"reason", reason}});
}

std::string ClientAddress(const httplib::Request& req) {
  const std::string& header = g_options->addressHeader;
  if (!header.empty() && (req.remote_addr == "127.0.0.1" || req.remote_addr == "::1") &&
      req.has_header(header.c_str())) {
    return req.get_header_value(header.c_str());
  }
  return req.remote_addr;
}

void PostGame(const httplib::Request& req, httplib::Response& res) {
  int retryAfter = 0;
  if (!g_rate->Take(ClientAddress(req), RateLimit::Clock::now(), &retryAfter)) {
    res.set_header("Retry-After", std::to_string(retryAfter));
    Refuse(res, 429, "too many: this address sends games faster than the table takes them");
    return;
  }
  if (!req.is_multipart_form_data() || !req.has_file("replay")) {
    Refuse(res, 400, "not a replay: send a form with the file as 'replay' and a 'name'");
    return;
  }
  const std::string& replay = req.get_file_value("replay").content;
  if (replay.size() > kLargestSubmittedReplay) {
    Refuse(
        res, 413,
        "too large: a replay has at most 65536 bytes, this has " + std::to_string(replay.size()));
    return;
  }
  const std::string name = req.has_file("name") ? req.get_file_value("name").content : "";
  std::string why;
  if (!IsGoodName(name, &why)) {
    Refuse(res, 400, why);
    return;
  }
  const Submission sent =
      ThreadStore()->Submit(name, ClientAddress(req), replay, Now(), g_options->pendingPerAddress);
  switch (sent.outcome) {
    case Submission::Outcome::kAccepted:
      Answer(res, 202, Json{{"id", sent.id}, {"status", "pending"}});
      break;
    case Submission::Outcome::kDuplicate:
      Answer(res, 409,
             Json{{"status", "refused"},
                  {"reason", "already submitted: the same file is game " + std::to_string(sent.id)},
                  {"first", sent.id}});
      break;
    case Submission::Outcome::kTooManyPending:
      res.set_header("Retry-After", "30");
      Refuse(res, 429,
             "too many: this address has " + std::to_string(g_options->pendingPerAddress) +
                 " games waiting to be played again");
      break;
  }
}

bool ParseId(const std::string& text, std::int64_t* id) {
  if (text.empty() || text.size() > 18) return false;
  *id = std::stoll(text);
  return true;
}

void GetGame(const httplib::Request& req, httplib::Response& res) {
  std::int64_t id = 0;
  const std::optional<GameRow> game =
      ParseId(req.matches[1], &id) ? ThreadStore()->Game(id) : std::nullopt;
  if (!game) {
    Answer(res, 404, Json{{"error", "no such game"}});
    return;
  }
  Json body{{"id", game->id}, {"name", game->name}};
  if (game->state == "ranked") {
    body.update(Json{{"status", "ranked"},
                     {"day", game->day},
                     {"score", game->score},
                     {"rank", game->rank},
                     {"digest", game->digest}});
  } else if (game->state == "refused") {
    body.update(Json{{"status", "refused"}, {"reason", game->reason}});
  } else {
    body["status"] = "pending";
  }
  Answer(res, 200, body);
}

void GetReplay(const httplib::Request& req, httplib::Response& res) {
  std::int64_t id = 0;
  const std::optional<std::string> bytes =
      ParseId(req.matches[1], &id) ? ThreadStore()->Replay(id) : std::nullopt;
  if (!bytes) {
    Answer(res, 404, Json{{"error", "no such game"}});
    return;
  }
  res.set_header("Content-Disposition",
                 "attachment; filename=\"game-" + std::to_string(id) + ".replay\"");
  res.set_content(*bytes, "application/x-puchimeran-replay");
}

Json EntriesJson(const std::vector<TableEntry>& entries) {
  Json list = Json::array();
  for (const TableEntry& entry : entries) {
    list.push_back(Json{{"id", entry.id},
                        {"rank", entry.rank},
                        {"name", entry.name},
                        {"score", entry.score},
                        {"digest", entry.digest}});
  }
  return list;
}

void GetDaily(const httplib::Request& req, httplib::Response& res) {
  const std::string date = req.matches[1];
  std::string why;
  if (!IsDailyDate(date, &why)) {
    Answer(res, 400, Json{{"error", why}});
    return;
  }
  int limit = 100;
  if (req.has_param("limit")) {
    const std::string text = req.get_param_value("limit");
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1 ||
        std::stoi(text) > 1000) {
      Answer(res, 400, Json{{"error", "limit is a number from 1 to 1000"}});
      return;
    }
    limit = std::stoi(text);
  }
  Answer(res, 200, Json{{"day", date}, {"games", EntriesJson(ThreadStore()->Day(date, limit))}});
}

void GetPage(const httplib::Request&, httplib::Response& res) {
  std::vector<DayTable> days;
  const std::int64_t now = Now();
  for (int back = 0; back < 7; ++back) {
    const std::string date = UtcDate(now - back * std::int64_t{86'400});
    days.emplace_back(date, ThreadStore()->Day(date, back == 0 ? 100 : 10));
  }
  res.set_header("Cache-Control", "no-cache");
  res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
  res.set_content(TablePage(days, g_options->links), "text/html; charset=utf-8");
}

// The database away answers 503 with a time to come back; the server carries on and connects
// again on the next request.
void Guarded(const httplib::Server::Handler& handler, const httplib::Request& req,
             httplib::Response& res) {
  try {
    handler(req, res);
  } catch (const Unavailable&) {
    res.set_header("Retry-After", "5");
    Answer(res, 503, Json{{"error", "the table's database is away; try again shortly"}});
  }
}

void Route(httplib::Server& server) {
  const auto guard = [](httplib::Server::Handler handler) {
    return [handler](const httplib::Request& req, httplib::Response& res) {
      Guarded(handler, req, res);
    };
  };
  server.Post("/api/games", guard(PostGame));
  server.Get(R"(/api/games/(\d+))", guard(GetGame));
  server.Get(R"(/api/games/(\d+)/replay)", guard(GetReplay));
  server.Get(R"(/api/daily/([^/]+))", guard(GetDaily));
  server.Get("/", guard(GetPage));
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.status == 413) {
      Refuse(res, 413, "too large: a replay has at most 65536 bytes");
    } else if (res.body.empty()) {
      Answer(res, res.status, Json{{"error", "HTTP " + std::to_string(res.status)}});
    }
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Answer(res, 500, Json{{"error", "the server could not answer that"}});
      });
}

}  // namespace

int Serve(const ServeOptions& options) {
  g_options = &options;
  RateLimit rate(options.perMinute, options.burst);
  g_rate = &rate;
  StorePool stores(options.database, options.connections);
  g_stores = &stores;
  // The signals are taken by one thread of their own, which stops the server.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);

  StartConnectionDeadlines(options.connectionSeconds);
  httplib::Server server;
  const int threads = options.threads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_read_timeout(options.readSeconds, 0);
  server.set_write_timeout(options.readSeconds, 0);
  server.set_keep_alive_timeout(2);
  server.set_keep_alive_max_count(100);
  // The form around a replay of the largest size: its file, the name and the boundaries.
  server.set_payload_max_length(kLargestSubmittedReplay + 4096);
  Route(server);
  // The library listens with room for 5 connections waiting to be accepted; many clients at once
  // need more. The socket is the one its options are set on; listen() again enlarges the queue.
  int listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
  });
  // Port 0: any free one, named in the line below.
  const int port =
      options.port == 0
          ? server.bind_to_any_port(options.host.c_str())
          : (server.bind_to_port(options.host.c_str(), options.port) ? options.port : -1);
  if (port < 0) {
    std::fprintf(stderr, "puchimeran-scores: cannot listen on %s port %d\n", options.host.c_str(),
                 options.port);
    return 1;
  }
  if (listening >= 0) listen(listening, 1024);
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopping, &signal);
    server.stop();
  });
  std::printf("puchimeran-scores: serving http://%s:%d/\n", options.host.c_str(), port);
  std::fflush(stdout);
  server.listen_after_bind();
  pthread_kill(stopper.native_handle(), SIGTERM);  // if the server stopped by itself
  stopper.join();
  return 0;
}

}  // namespace scores
