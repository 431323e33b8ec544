// What the server checks of a submission before it stores it: the player's name, and how often
// one address may send.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace scores {

inline constexpr std::size_t kLargestSubmittedReplay = 64 * 1024;
inline constexpr std::size_t kLongestName = 16;  // characters

// True for 1 to 16 characters of UTF-8 with no control character among them; false with the
// reason in words otherwise. The name is stored as given and shown as text.
bool IsGoodName(std::string_view name, std::string* why);

// A bucket per address: `burst` submissions at once, then one every 60 / `perMinute` seconds.
class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimit(double perMinute, double burst) : perSecond_(perMinute / 60), burst_(burst) {}

  // True when `address` may send now (and takes its turn); otherwise false with the whole
  // seconds until it may.
  bool Take(const std::string& address, Clock::time_point now, int* retryAfter);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point filled;
  };
  void Forget(Clock::time_point now);

  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
  Clock::time_point lastSweep_{};
};

}  // namespace scores
