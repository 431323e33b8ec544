// The kept folder on Windows: a handle of the folder stays open for the whole run, without
// letting anyone else delete or rename it meanwhile, so its name cannot be given to another
// folder or a junction; before each file the name is checked to still lead to that same folder
// (volume and file index).
#include "platform/kept_folder.h"

#include <windows.h>

#include <system_error>
#include <utility>

#include "platform/log_file.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

constexpr const char* kProbeName = ".puchimeran-write-check";

// The folder the name leads to now, opened as the kept one is (INVALID_HANDLE_VALUE for none);
// `share` says what others may do with it while it is open.
HANDLE OpenFolder(const std::filesystem::path& folder, DWORD share) {
  return CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, share, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

class HandleFolder final : public KeptFolder {
 public:
  HandleFolder(std::filesystem::path folder, HANDLE handle)
      : folder_(std::move(folder)), handle_(handle) {}
  ~HandleFolder() override { CloseHandle(handle_); }
  HandleFolder(const HandleFolder&) = delete;
  HandleFolder& operator=(const HandleFolder&) = delete;

  bool Has(const std::string& name) override {
    if (GetFileAttributesW(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD code = GetLastError();
    return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND;
  }

  bool Write(const std::string& name, std::span<const std::uint8_t> bytes,
             std::string* error) override {
    if (!StillTheSame()) {
      *error = "the folder is no longer the one the game started with";
      return false;
    }
    const std::filesystem::path part = Path(name + ".part");
    if (!WriteFlushed(part, bytes, error)) return false;
    // In place of a file of that name, as on other systems (the recorder picks a free name);
    // through to the disk before it returns.
    if (!MoveFileExW(part.c_str(), Path(name).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DeleteFileW(part.c_str());
      *error = "it cannot be put in place";
      return false;
    }
    return true;
  }

  bool TakesFiles(std::string* error) {
    std::string refusal;
    const std::filesystem::path probe = Path(kProbeName);
    std::unique_ptr<std::streambuf> out = OpenSystemLogFile(probe, &refusal);
    if (out == nullptr || out->sputn("ok", 2) != 2) {
      *error = refusal.empty() ? "no file can be written there" : refusal;
      return false;
    }
    out.reset();
    DeleteFileW(probe.c_str());
    return true;
  }

 private:
  std::filesystem::path Path(const std::string& name) const { return folder_ / WideFromUtf8(name); }

  bool StillTheSame() const {
    const HANDLE now = OpenFolder(folder_, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (now == INVALID_HANDLE_VALUE) return false;
    const bool same = SameFile(now, handle_);
    CloseHandle(now);
    return same;
  }

  // Written as the logs are opened (a name someone else prepared is refused), then flushed to
  // the disk.
  static bool WriteFlushed(const std::filesystem::path& part, std::span<const std::uint8_t> bytes,
                           std::string* error) {
    std::string refusal;
    std::unique_ptr<std::streambuf> out = OpenSystemLogFile(part, &refusal);
    if (out == nullptr) {
      *error = refusal.empty() ? "it cannot be written" : "what is in the way is " + refusal;
      return false;
    }
    const auto size = static_cast<std::streamsize>(bytes.size());
    const bool written = out->sputn(reinterpret_cast<const char*>(bytes.data()), size) == size;
    out.reset();
    const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const bool flushed = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!written || !flushed) {
      DeleteFileW(part.c_str());
      *error = "it cannot be written";
      return false;
    }
    return true;
  }

  std::filesystem::path folder_;
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<KeptFolder> KeepFolder(const std::filesystem::path& folder, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  // No FILE_SHARE_DELETE: while the game runs, the folder can be neither removed nor renamed.
  const HANDLE handle = OpenFolder(folder, FILE_SHARE_READ | FILE_SHARE_WRITE);
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    *error = "it is not a folder and cannot be made one";
    return nullptr;
  }
  auto kept = std::make_unique<HandleFolder>(folder, handle);
  std::string why;
  if (!kept->TakesFiles(&why)) {
    *error = "no file can be written there (" + why + ")";
    return nullptr;
  }
  return kept;
}

}  // namespace platform
