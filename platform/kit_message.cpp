#include "platform/kit_message.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/message_box.h"
#include "platform/printable_text.h"

namespace platform {

namespace {

// The message as printf makes it, with what came from outside (names) made printable.
std::string Format(const char* format, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return PrintableText(text);
}

void Print(const std::string& text) {
  std::fputs("puchimeran: ", stderr);
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

void KitMessage(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  Print(text);
}

void KitMessageToPlayer(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  Print(text);
  ShowWhereNoConsole(text);
}

}  // namespace platform
