// The log files on a POSIX system: opened without following a symbolic link and without
// waiting for a reader, checked to be a plain file of this user's with no other name, and
// only then emptied.
#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Writes straight to the file descriptor.
class DescriptorBuffer final : public WriteThroughBuffer {
 public:
  explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor) {}
  ~DescriptorBuffer() override { close(descriptor_); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

 protected:
  std::streamsize WriteSome(const char* data, std::streamsize size) override {
    for (;;) {
      const ssize_t written = write(descriptor_, data, static_cast<size_t>(size));
      if (written < 0 && errno == EINTR) continue;
      return written < 0 ? 0 : written;
    }
  }

 private:
  int descriptor_;
};

// Why an open file is not to be used as a log, or nullptr when it may be.
const char* Refusal(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return "not a plain file";
  if (info.st_nlink != 1) return "a file with other names (hard links)";
  if (info.st_uid != geteuid()) return "it belongs to another user";
  return nullptr;
}

}  // namespace

std::unique_ptr<std::streambuf> OpenSystemLogFile(const std::filesystem::path& name,
                                                  std::string* refusal) {
  // Not emptied yet (no O_TRUNC): first see what the name is. O_NONBLOCK: a pipe without a
  // reader fails at once instead of waiting for one.
  const int descriptor =
      open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    if (errno == ELOOP) *refusal = "a symbolic link";
    if (errno == ENXIO) *refusal = "not a plain file";  // a pipe or socket
    return nullptr;
  }
  struct stat info {};
  const char* why = fstat(descriptor, &info) == 0 ? Refusal(info) : "cannot be examined";
  if (why != nullptr) {
    *refusal = why;
    close(descriptor);
    return nullptr;
  }
  const int flags = fcntl(descriptor, F_GETFL);
  if (ftruncate(descriptor, 0) != 0 || flags < 0 ||
      fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(descriptor);  // cannot be emptied: as a file that cannot be opened
    return nullptr;
  }
  return std::make_unique<DescriptorBuffer>(descriptor);
}

}  // namespace platform
