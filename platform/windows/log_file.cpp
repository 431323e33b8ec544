// The log files on Windows: the name itself is opened, never what a symbolic link or junction
// there points to; a reparse point, anything but a file on disk and a file with a second name
// are refused, and only an accepted file is emptied. Other programs may read and write the
// file meanwhile, as with any log.
#include "platform/log_file.h"

#include <windows.h>

namespace platform {

namespace {

// Writes straight to the file.
class HandleBuffer final : public WriteThroughBuffer {
 public:
  explicit HandleBuffer(HANDLE file) : file_(file) {}
  ~HandleBuffer() override { CloseHandle(file_); }
  HandleBuffer(const HandleBuffer&) = delete;
  HandleBuffer& operator=(const HandleBuffer&) = delete;

 protected:
  std::streamsize WriteSome(const char* data, std::streamsize size) override {
    DWORD written = 0;
    if (!WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr)) return 0;
    return written;
  }

 private:
  HANDLE file_;
};

const char* Refusal(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return "not a plain file";
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return "cannot be examined";
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return "a symbolic link or junction";
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "not a plain file";
  if (info.nNumberOfLinks != 1) return "a file with other names (hard links)";
  return nullptr;
}

}  // namespace

std::unique_ptr<std::streambuf> OpenSystemLogFile(const std::filesystem::path& name,
                                                  std::string* refusal) {
  // Not emptied yet (OPEN_ALWAYS, not CREATE_ALWAYS): first see what the name is.
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  if (const char* why = Refusal(file)) {
    *refusal = why;
    CloseHandle(file);
    return nullptr;
  }
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) {
    CloseHandle(file);  // cannot be emptied: as a file that cannot be opened
    return nullptr;
  }
  return std::make_unique<HandleBuffer>(file);
}

}  // namespace platform
