#include "platform/kit_message.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/message_box.h"

namespace platform {

void KitMessage(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("puchimeran: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

void KitMessageToPlayer(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  va_end(args);
  KitMessage("%s", text.c_str());
  ShowWhereNoConsole(text);
}

}  // namespace platform
