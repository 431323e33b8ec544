// The log files on Windows: the name itself is opened, never what a symbolic link or junction
// there points to; a reparse point, anything but a file on disk, a file with a second name and a
// file of another account's are refused, and only an accepted file is emptied. Other programs may
// read and write the file meanwhile, as with any log.
#include "platform/log_file.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <vector>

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

// A SID of this process's token (TokenUser: the player's account; TokenOwner: the owner given to
// what the program makes, the Administrators group for an elevated administrator), or empty.
std::vector<unsigned char> TokenSid(TOKEN_INFORMATION_CLASS kind) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, kind, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  const bool read = size > 0 && GetTokenInformation(token, kind, buffer.data(), size, &size);
  CloseHandle(token);
  if (!read) return {};
  PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                               : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
  if (sid == nullptr || !IsValidSid(sid)) return {};
  const auto* bytes = static_cast<const unsigned char*>(sid);
  return {bytes, bytes + GetLengthSid(sid)};
}

// Whether the file belongs to the player: its owner is the player's account, or the owner this
// process gives to what it makes. A file another account made (in a folder both may write into)
// could be read by that account while the game logs into it, or be a trap laid for the player.
bool OwnedByPlayer(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool own = false;
  for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
    std::vector<unsigned char> sid = TokenSid(kind);
    if (owner != nullptr && !sid.empty() && EqualSid(owner, sid.data())) own = true;
  }
  LocalFree(descriptor);
  return own;
}

const char* Refusal(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return "not a plain file";
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return "cannot be examined";
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return "a symbolic link or junction";
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "not a plain file";
  if (info.nNumberOfLinks != 1) return "a file with other names (hard links)";
  if (!OwnedByPlayer(file)) return "it belongs to another user";
  return nullptr;
}

}  // namespace

std::unique_ptr<std::streambuf> OpenSystemLogFile(const std::filesystem::path& name,
                                                  std::string* refusal) {
  // Not emptied yet (OPEN_ALWAYS, not CREATE_ALWAYS): first see what the name is.
  const HANDLE file =
      CreateFileW(name.c_str(), GENERIC_WRITE | READ_CONTROL,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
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
