#include "server/connection_deadline.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace scores {

namespace {

using Clock = std::chrono::steady_clock;

struct Accepted {
  Clock::time_point deadline;
  sockaddr_storage peer{};
  socklen_t peerLength = 0;
};

std::mutex g_mutex;
std::map<int, Accepted> g_accepted;
int g_seconds = 0;

// The socket is still the connection accepted then: a number that was closed and given to
// another socket since (a database connection, say) is left alone.
bool StillTheSame(int fd, const Accepted& accepted) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
  return length == accepted.peerLength && std::memcmp(&peer, &accepted.peer, length) == 0;
}

void Watch() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto now = Clock::now();
    for (auto it = g_accepted.begin(); it != g_accepted.end();) {
      if (it->second.deadline > now) {
        ++it;
        continue;
      }
      if (StillTheSame(it->first, it->second)) shutdown(it->first, SHUT_RDWR);
      it = g_accepted.erase(it);
    }
  }
}

}  // namespace

void StartConnectionDeadlines(int seconds) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_seconds != 0) return;
  g_seconds = seconds;
  std::thread(Watch).detach();
}

}  // namespace scores

// The HTTP library accepts its connections through accept(); this one, found before the C
// library's, notes each connection with its deadline on the way.
extern "C" int accept(int listening, sockaddr* address, socklen_t* length) {
  const long fd = syscall(SYS_accept4, listening, address, length, 0);
  if (fd < 0) return static_cast<int>(fd);
  using namespace scores;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_seconds > 0) {
    Accepted accepted;
    accepted.deadline = Clock::now() + std::chrono::seconds(g_seconds);
    accepted.peerLength = sizeof accepted.peer;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&accepted.peer),
                    &accepted.peerLength) == 0) {
      g_accepted[static_cast<int>(fd)] = accepted;
    }
  }
  return static_cast<int>(fd);
}
