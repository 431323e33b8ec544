#include "server/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

namespace scores {

long g_largestChildKb = 0;

namespace {

void Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

// In the child: judge, write the verdict as JSON, and leave without running anything of the
// parent's (its database connection, its buffers) on the way out.
[[noreturn]] void RunChild(int out, std::span<const std::uint8_t> bytes, std::int64_t submittedAt,
                           const SandboxLimits& limits) {
  Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds));
  Limit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryMegabytes) << 20);
  Limit(RLIMIT_CORE, 0);
  Limit(RLIMIT_NOFILE, 32);
  // Whatever the game writes to standard output or error goes nowhere.
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  const Verdict verdict = Judge(bytes, submittedAt);
  const std::string text = nlohmann::json{
      {"ranked", verdict.ranked},
      {"day", verdict.day},
      {"score", verdict.score},
      {"digest", verdict.digest},
      {"reason",
       verdict.reason}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(out, text.data() + written, text.size() - written);
    if (n <= 0) _exit(3);
    written += static_cast<std::size_t>(n);
  }
  _exit(0);
}

Verdict Refusal(std::string reason) {
  Verdict verdict;
  verdict.reason = std::move(reason);
  return verdict;
}

// Reads everything the child writes until it closes the pipe or the deadline passes.
bool ReadUntilClosed(int in, std::chrono::steady_clock::time_point deadline, std::string* text) {
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{in, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) continue;
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    text->append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

SandboxResult JudgeInChild(std::span<const std::uint8_t> bytes, std::int64_t submittedAt,
                           const SandboxLimits& limits, Verdict* verdict) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return SandboxResult::kGiveBack;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return SandboxResult::kGiveBack;
  }
  if (child == 0) {
    close(pipeFds[0]);
    RunChild(pipeFds[1], bytes, submittedAt, limits);
  }
  close(pipeFds[1]);
  std::string text;
  const bool closed = ReadUntilClosed(
      pipeFds[0], std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds),
      &text);
  close(pipeFds[0]);
  if (!closed) kill(child, SIGKILL);
  int status = 0;
  rusage used{};
  while (wait4(child, &status, 0, &used) < 0 && errno == EINTR) {
  }
  g_largestChildKb = std::max<long>(g_largestChildKb, used.ru_maxrss);
  if (!closed) return SandboxResult::kGiveBack;
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    *verdict =
        signal == SIGXCPU || signal == SIGKILL
            ? Refusal("damaged: it takes more than " + std::to_string(limits.cpuSeconds) +
                      " s of processor time to play")
            : Refusal("damaged: the game stops on it (signal " + std::to_string(signal) + ")");
    return SandboxResult::kJudged;
  }
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !json.is_object()) {
    *verdict = Refusal("damaged: the game could not finish playing it (it needs more memory than " +
                       std::to_string(limits.memoryMegabytes) + " MiB or stopped)");
    return SandboxResult::kJudged;
  }
  verdict->ranked = json.value("ranked", false);
  verdict->day = json.value("day", "");
  verdict->score = json.value("score", std::int64_t{0});
  verdict->digest = json.value("digest", "");
  verdict->reason = json.value("reason", "");
  return SandboxResult::kJudged;
}

}  // namespace scores
