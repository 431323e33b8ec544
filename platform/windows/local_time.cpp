#include "platform/local_time.h"

namespace platform {

std::tm LocalTime(std::time_t secondsSince1970) {
  std::tm local{};
  localtime_s(&local, &secondsSince1970);
  return local;
}

}  // namespace platform
