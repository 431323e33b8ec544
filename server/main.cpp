// puchimeran-scores: the score table's server. One program, two roles, any number of each
// against one PostgreSQL database:
//   puchimeran-scores serve --database CONNINFO [--host 127.0.0.1] [--port 8080] ...
//   puchimeran-scores verify-worker --database CONNINFO [--lease 60] ...
//   puchimeran-scores schema --database CONNINFO
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/api.h"
#include "server/store.h"
#include "server/worker.h"

namespace {

constexpr const char* kUsage =
    "usage: puchimeran-scores serve --database CONNINFO [--host ADDRESS] [--port N]\n"
    "         [--threads N] [--connections N] [--rate PER_MINUTE] [--burst N] [--pending N]\n"
    "         [--read-seconds N] [--connection-seconds N] [--address-header NAME]\n"
    "         [--game-page URL] [--public-base URL] [--clock-offset SECONDS]\n"
    "       puchimeran-scores verify-worker --database CONNINFO [--lease SECONDS]\n"
    "         [--attempts N] [--cpu-seconds N] [--memory-mb N] [--wall-seconds N] [--once]\n"
    "       puchimeran-scores schema --database CONNINFO\n";

using Setter = std::function<bool(const std::string&)>;

bool Number(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty() || text.size() > 12) return false;
  std::size_t used = 0;
  try {
    *value = std::stoll(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && *value >= low && *value <= high;
}

template <typename T>
Setter Int(T* field, long long low, long long high) {
  return [=](const std::string& text) {
    long long value = 0;
    if (!Number(text, low, high, &value)) return false;
    *field = static_cast<T>(value);
    return true;
  };
}

Setter Text(std::string* field) {
  return [=](const std::string& text) {
    *field = text;
    return true;
  };
}

// Reads `--name value` pairs (and the flags in `flags`) into the setters; false with a message
// for anything else.
bool ReadOptions(const std::vector<std::string>& args, const std::map<std::string, Setter>& take,
                 const std::map<std::string, bool*>& flags) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const auto flag = flags.find(args[i]); flag != flags.end()) {
      *flag->second = true;
      continue;
    }
    const auto setter = take.find(args[i]);
    if (setter == take.end() || i + 1 == args.size()) {
      std::fprintf(stderr, "puchimeran-scores: unknown option or missing value: %s\n%s",
                   args[i].c_str(), kUsage);
      return false;
    }
    if (!setter->second(args[i + 1])) {
      std::fprintf(stderr, "puchimeran-scores: %s does not take %s\n", args[i].c_str(),
                   args[i + 1].c_str());
      return false;
    }
    ++i;
  }
  return true;
}

// Makes the schema, waiting for a database that is still starting.
bool PrepareDatabase(const std::string& database) {
  scores::Store store(database);
  for (int attempt = 0;; ++attempt) {
    try {
      store.ApplySchema();
      return true;
    } catch (const scores::Unavailable& error) {
      if (attempt == 0)
        std::fprintf(stderr, "puchimeran-scores: waiting for the database: %s", error.what());
      if (attempt >= 60) return false;
      sleep(1);
    }
  }
}

int Serve(const std::vector<std::string>& args) {
  scores::ServeOptions options;
  const std::map<std::string, Setter> take = {
      {"--database", Text(&options.database)},
      {"--host", Text(&options.host)},
      {"--port", Int(&options.port, 0, 65535)},
      {"--threads", Int(&options.threads, 1, 1024)},
      {"--connections", Int(&options.connections, 1, 1024)},
      {"--rate", Int(&options.perMinute, 1, 1'000'000)},
      {"--burst", Int(&options.burst, 1, 1'000'000)},
      {"--pending", Int(&options.pendingPerAddress, 1, 1'000'000)},
      {"--read-seconds", Int(&options.readSeconds, 1, 600)},
      {"--connection-seconds", Int(&options.connectionSeconds, 1, 3600)},
      {"--address-header", Text(&options.addressHeader)},
      {"--game-page", Text(&options.links.gamePage)},
      {"--public-base", Text(&options.links.publicBase)},
      {"--clock-offset", Int(&options.clockOffset, -4'000'000'000LL, 4'000'000'000LL)},
  };
  if (!ReadOptions(args, take, {})) return 2;
  if (!PrepareDatabase(options.database)) return 1;
  return scores::Serve(options);
}

int Work(const std::vector<std::string>& args) {
  scores::WorkerOptions options;
  const std::map<std::string, Setter> take = {
      {"--database", Text(&options.database)},
      {"--lease", Int(&options.leaseSeconds, 1, 86'400)},
      {"--attempts", Int(&options.mostAttempts, 1, 100)},
      {"--cpu-seconds", Int(&options.limits.cpuSeconds, 1, 3600)},
      {"--memory-mb", Int(&options.limits.memoryMegabytes, 64, 65536)},
      {"--wall-seconds", Int(&options.limits.wallSeconds, 1, 86'400)},
  };
  if (!ReadOptions(args, take, {{"--once", &options.once}})) return 2;
  if (!PrepareDatabase(options.database)) return 1;
  return scores::RunWorker(options);
}

int Schema(const std::vector<std::string>& args) {
  std::string database;
  if (!ReadOptions(args, {{"--database", Text(&database)}}, {})) return 2;
  return PrepareDatabase(database) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  const std::string role = argc > 1 ? argv[1] : "";
  if (role == "--help" || role == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (geteuid() == 0) {
    // It writes nothing but its database: there is no reason to give it more.
    std::fputs("puchimeran-scores: run it as an ordinary user, not as root\n", stderr);
    return 2;
  }
  if (role == "serve") return Serve(args);
  if (role == "verify-worker") return Work(args);
  if (role == "schema") return Schema(args);
  std::fputs(kUsage, stderr);
  return 2;
}
