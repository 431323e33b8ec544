#include "platform/local_time.h"

namespace platform {

std::tm LocalTime(std::time_t secondsSince1970) {
  std::tm local{};
  localtime_r(&secondsSince1970, &local);
  return local;
}

}  // namespace platform
