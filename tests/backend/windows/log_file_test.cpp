// The log files on Windows: a file of another account's in the folder the game was started from
// is not emptied or written (the account that made it could read it, or have prepared it).
#include "platform/log_file.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowsLogFile : public ::testing::Test {
 public:
  void SetUp() override {
    top_ = fs::temp_directory_path() / ("log-file-" + std::to_string(GetCurrentProcessId()) + "-" +
                                        std::to_string(GetTickCount64()));
    ASSERT_TRUE(fs::create_directory(top_));
    log_ = top_ / L"ログ.txt";
    std::ofstream(log_, std::ios::binary) << "another account's lines\n";
  }
  void TearDown() override { fs::remove_all(top_); }

  fs::path top_;
  fs::path log_;
};

TEST_F(WindowsLogFile, APlainFileOfThePlayersIsTaken) {
  std::string refusal;
  auto buffer = platform::OpenLogFile(log_, &refusal);
  ASSERT_NE(buffer, nullptr) << refusal;
  buffer->sputn("x\n", 2);
  buffer.reset();
  EXPECT_EQ(ReadBytes(log_), "x\n");
}

TEST_F(WindowsLogFile, AnotherAccountsFileIsRefusedAndLeftAsItWas) {
  // The file given to the Guests group's account (S-1-5-32-546), which the player is not. Taking
  // ownership for another account needs the restore privilege: where the test runs without it
  // (a player's account on Windows), it cannot prepare the case.
  PSID guests = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-32-546", &guests));
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &privileges.Privileges[0].Luid)) {
      AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    CloseHandle(token);
  }
  std::wstring name = log_.wstring();
  const DWORD set = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                          guests, nullptr, nullptr, nullptr);
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const bool given =
      set == ERROR_SUCCESS &&
      GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                            nullptr, nullptr, nullptr, &descriptor) == ERROR_SUCCESS &&
      owner != nullptr && EqualSid(owner, guests);
  if (descriptor != nullptr) LocalFree(descriptor);
  LocalFree(guests);
  if (!given)
    GTEST_SKIP() << "the file could not be given to another account (error " << set << ")";

  std::string refusal;
  EXPECT_EQ(platform::OpenLogFile(log_, &refusal), nullptr);
  EXPECT_NE(refusal.find("another user"), std::string::npos) << refusal;
  EXPECT_EQ(ReadBytes(log_), "another account's lines\n");
}

}  // namespace
