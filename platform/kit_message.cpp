#include "platform/kit_message.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

void KitMessage(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("puchimeran: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

}  // namespace platform
