#include "server/submission_rules.h"

#include <cmath>

#include "platform/utf8_decode.h"

namespace scores {

bool IsGoodName(std::string_view name, std::string* why) {
  std::size_t characters = 0;
  for (std::string_view rest = name; !rest.empty(); ++characters) {
    char32_t c = 0;
    const std::size_t length = platform::DecodeUtf8(rest, &c);
    if (length == 0) {
      *why = "a bad name: it is not UTF-8 text";
      return false;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) {
      *why = "a bad name: it holds a control character";
      return false;
    }
    rest.remove_prefix(length);
  }
  if (characters == 0 || characters > kLongestName) {
    *why = "a bad name: a name has 1 to " + std::to_string(kLongestName) +
           " characters, this has " + std::to_string(characters);
    return false;
  }
  return true;
}

bool RateLimit::Take(const std::string& address, Clock::time_point now, int* retryAfter) {
  std::lock_guard<std::mutex> lock(mutex_);
  Forget(now);
  auto [bucket, added] = buckets_.try_emplace(address);
  if (added) {
    bucket->second.tokens = burst_;
  } else {
    const double seconds = std::chrono::duration<double>(now - bucket->second.filled).count();
    bucket->second.tokens = std::min(burst_, bucket->second.tokens + seconds * perSecond_);
  }
  bucket->second.filled = now;
  if (bucket->second.tokens >= 1) {
    bucket->second.tokens -= 1;
    return true;
  }
  *retryAfter = static_cast<int>(std::ceil((1 - bucket->second.tokens) / perSecond_));
  if (*retryAfter < 1) *retryAfter = 1;
  return false;
}

// Addresses whose bucket has filled up again are forgotten, once a minute: the map holds only
// the addresses sending now.
void RateLimit::Forget(Clock::time_point now) {
  if (now - lastSweep_ < std::chrono::minutes(1)) return;
  lastSweep_ = now;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double seconds = std::chrono::duration<double>(now - it->second.filled).count();
    it = it->second.tokens + seconds * perSecond_ >= burst_ ? buckets_.erase(it) : std::next(it);
  }
}

}  // namespace scores
