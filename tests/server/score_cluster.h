// A score table of a test's own: a private PostgreSQL cluster in a temporary folder (a socket
// there, no TCP), the server on 127.0.0.1 and its workers, each a process the test can kill.
// Run as root (as CI does), PostgreSQL and the server run as the `postgres` system user, which
// owns the folder: neither runs as root.
#pragma once

#include <grp.h>
#include <httplib.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace score_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

inline const char* kPgBin = "/usr/lib/postgresql/15/bin";

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Waits for `done` up to `seconds`, looking every 50 ms.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 120) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

class ScoreCluster {
 public:
  ScoreCluster() : folder_("puchimeran-scores") {
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (user == nullptr) throw std::runtime_error("no postgres user to run PostgreSQL as");
      uid_ = user->pw_uid;
      gid_ = user->pw_gid;
      chown(folder_.Path().c_str(), uid_, gid_);
    }
    chmod(folder_.Path().c_str(), 0755);
    Must(Run({std::string(kPgBin) + "/initdb", "-D", Db(), "-A", "trust", "-U", "scores",
              "--no-sync"}),
         "initdb");
    StartDatabase();
  }
  ~ScoreCluster() {
    for (auto& [pid, name] : processes_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    Run({std::string(kPgBin) + "/pg_ctl", "-D", Db(), "-m", "immediate", "-w", "stop"});
  }
  ScoreCluster(const ScoreCluster&) = delete;
  ScoreCluster& operator=(const ScoreCluster&) = delete;

  const fs::path& Folder() const { return folder_.Path(); }
  std::string Database() const {
    return "host=" + Folder().string() + " user=scores dbname=postgres";
  }

  void StartDatabase() {
    Must(Run({std::string(kPgBin) + "/pg_ctl", "-D", Db(), "-o",
              "-k " + Folder().string() + " -c listen_addresses='' -c fsync=off", "-l",
              (Folder() / "postgres.log").string(), "-w", "start"}),
         "pg_ctl start");
  }
  void StopDatabase() {
    Must(Run({std::string(kPgBin) + "/pg_ctl", "-D", Db(), "-m", "fast", "-w", "stop"}),
         "pg_ctl stop");
  }

  // Starts the server with `options` and waits until it says where it serves.
  pid_t StartServer(std::vector<std::string> options = {}, int port = 0) {
    std::vector<std::string> args = {
        PUCHIMERAN_SCORES_BIN, "serve", "--database", Database(), "--port", std::to_string(port),
        "--clock-offset", std::to_string(clockOffset),
        // No limit per address unless the test sets one.
        "--rate", "1000000", "--burst", "1000000", "--pending", "1000000"};
    args.insert(args.end(), options.begin(), options.end());
    const fs::path log = Folder() / ("server-" + std::to_string(++servers_) + ".log");
    const pid_t pid = Spawn(args, log);
    std::string text;
    const bool up = WaitFor([&] {
      text = ReadText(log);
      return text.find("serving http://127.0.0.1:") != std::string::npos;
    });
    if (!up) throw std::runtime_error("the server did not start: " + text);
    port_ = std::stoi(text.substr(text.find("127.0.0.1:") + 10));
    return pid;
  }
  pid_t StartWorker(std::vector<std::string> options = {}) {
    std::vector<std::string> args = {PUCHIMERAN_SCORES_BIN, "verify-worker", "--database",
                                     Database()};
    args.insert(args.end(), options.begin(), options.end());
    return Spawn(args, Folder() / ("worker-" + std::to_string(++workers_) + ".log"));
  }
  void Kill(pid_t pid, int signal = SIGKILL) {
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
    processes_.erase(pid);
  }
  int Port() const { return port_; }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(10);
    client.set_read_timeout(60);
    return client;
  }

  // Sends a game; the answer's status and body (status 0 when no answer came).
  std::pair<int, Json> Send(const std::string& replay, const std::string& name = "tester") const {
    httplib::MultipartFormDataItems form = {
        {"replay", replay, "game.replay", "application/octet-stream"}, {"name", name, "", ""}};
    auto answer = Client().Post("/api/games", form);
    if (!answer) return {0, Json()};
    return {answer->status, Json::parse(answer->body, nullptr, false)};
  }
  Json Game(std::int64_t id) const {
    auto answer = Client().Get("/api/games/" + std::to_string(id));
    return answer ? Json::parse(answer->body, nullptr, false) : Json();
  }
  // Waits until the game is ranked or refused, and gives what the server says of it.
  Json Judged(std::int64_t id, double seconds = 120) const {
    Json game;
    WaitFor(
        [&] {
          game = Game(id);
          return game.is_object() && game.value("status", "") != "pending" &&
                 game.contains("status");
        },
        seconds);
    return game;
  }

  // Runs a program to its end (as the cluster's user when root), with its output in the log.
  int Run(const std::vector<std::string>& args, const std::string& log = "commands.log") {
    const pid_t pid = Spawn(args, Folder() / log);
    int status = 0;
    waitpid(pid, &status, 0);
    processes_.erase(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::int64_t clockOffset = 0;  // handed to the servers started from then on

 private:
  std::string Db() const { return (Folder() / "db").string(); }
  void Must(int status, const char* what) {
    if (status != 0) {
      throw std::runtime_error(std::string(what) +
                               " failed: " + ReadText(Folder() / "commands.log"));
    }
  }

  pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(Folder().c_str()) != 0) _exit(126);
      FILE* out = std::fopen(log.c_str(), "a");
      if (out != nullptr) {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(out), STDERR_FILENO);
      }
      if (uid_ != 0 && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)) {
        _exit(126);
      }
      // A test program that dies takes its servers and workers with it (set after the change of
      // user, which clears it).
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    processes_[pid] = args[0];
    return pid;
  }

  test_support::TempFolder folder_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  int port_ = 0;
  int servers_ = 0;
  int workers_ = 0;
  std::map<pid_t, std::string> processes_;
};

}  // namespace score_test
