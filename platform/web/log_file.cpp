// The log files in the browser: the page's own file system in memory, which no other user can
// reach, so the files are simply opened and emptied. The game flushes every line.
#include "platform/log_file.h"

#include <fstream>

namespace platform {

std::unique_ptr<std::streambuf> OpenSystemLogFile(const std::filesystem::path& name,
                                                  std::string* /*refusal*/) {
  auto file = std::make_unique<std::filebuf>();
  if (file->open(name, std::ios::out | std::ios::trunc | std::ios::binary) == nullptr) {
    return nullptr;
  }
  return file;
}

}  // namespace platform
