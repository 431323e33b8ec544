#include "platform/message_box.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace platform {

void ShowWhereNoConsole(const std::string& text) {
  // A window program has standard handles only when whoever started it passed them (a console,
  // a redirect, a pipe); one started from Explorer has none.
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err != nullptr && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN)
    return;
  MessageBoxW(nullptr, WideFromUtf8(text).c_str(), L"ぷちめらん！",
              MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace platform
