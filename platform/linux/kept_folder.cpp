// The kept folder on a POSIX system: a descriptor of the folder, opened once, and every name
// looked up from it (openat, renameat), never from the folder's path again.
#include "platform/kept_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kProbeName = ".puchimeran-write-check";

// Why an open file is not to be written, or nullptr when it may be (as for the logs).
const char* Refusal(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return "not a plain file";
  if (info.st_nlink != 1) return "a file with other names (hard links)";
  if (info.st_uid != geteuid()) return "it belongs to another user";
  return nullptr;
}

bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

class DescriptorFolder final : public KeptFolder {
 public:
  explicit DescriptorFolder(int folder) : folder_(folder) {}
  ~DescriptorFolder() override { close(folder_); }
  DescriptorFolder(const DescriptorFolder&) = delete;
  DescriptorFolder& operator=(const DescriptorFolder&) = delete;

  bool Has(const std::string& name) override {
    struct stat info {};
    return fstatat(folder_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
  }

  bool Write(const std::string& name, std::span<const std::uint8_t> bytes,
             std::string* error) override {
    const std::string part = name + ".part";
    if (!WriteOpen(part, bytes, true, error)) return false;
    if (renameat(folder_, part.c_str(), folder_, name.c_str()) != 0) {
      unlinkat(folder_, part.c_str(), 0);
      *error = "it cannot be put in place";
      return false;
    }
    fsync(folder_);  // the new name on the disk as well; a folder that cannot is no reason to stop
    return true;
  }

  // The probe of KeepFolder: a file made and removed again.
  bool TakesFiles(std::string* error) {
    const std::uint8_t ok[] = {'o', 'k'};
    if (!WriteOpen(kProbeName, ok, false, error)) return false;
    unlinkat(folder_, kProbeName, 0);
    return true;
  }

 private:
  // Not emptied before the name is seen to be a plain file of this user's with no other name;
  // no link followed; no wait for the reader of a pipe.
  bool WriteOpen(const std::string& name, std::span<const std::uint8_t> bytes, bool flush,
                 std::string* error) {
    const int descriptor =
        openat(folder_, name.c_str(),
               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      *error = errno == ELOOP   ? "a symbolic link is in the way"
               : errno == ENXIO ? "something that is not a plain file is in the way"
                                : std::error_code(errno, std::generic_category()).message();
      return false;
    }
    struct stat info {};
    const char* why = fstat(descriptor, &info) == 0 ? Refusal(info) : "cannot be examined";
    bool written = why == nullptr && ftruncate(descriptor, 0) == 0 && WriteAll(descriptor, bytes) &&
                   (!flush || fsync(descriptor) == 0);
    close(descriptor);
    if (why != nullptr) {
      *error = std::string("what is in the way is ") + why;
      return false;  // not ours: left as it is
    }
    if (!written) {
      unlinkat(folder_, name.c_str(), 0);
      *error = "it cannot be written";
      return false;
    }
    return true;
  }

  int folder_;
};

}  // namespace

std::unique_ptr<KeptFolder> KeepFolder(const std::filesystem::path& folder, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    *error = "it is not a folder and cannot be made one";
    return nullptr;
  }
  auto kept = std::make_unique<DescriptorFolder>(descriptor);
  std::string why;
  if (!kept->TakesFiles(&why)) {
    *error = "no file can be written there (" + why + ")";
    return nullptr;
  }
  return kept;
}

}  // namespace platform
