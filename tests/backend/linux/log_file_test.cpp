// The log files are emptied at every start in the folder the game was started from: a name
// that another user has prepared there must not empty, hang or write into anything else.
#include "platform/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A fresh folder with a file of the player's that must survive: "precious".
class LogFileOpen : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "log-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    precious_ = top_ / "precious";
    WriteFile(precious_, "the player's own lines\n");
    log_ = top_ / "ログ.txt";
  }
  void TearDown() override {
    if (reader_ >= 0) close(reader_);
    fs::remove_all(top_);
  }

  fs::path top_;
  fs::path precious_;
  fs::path log_;
  int reader_ = -1;  // a reader held open on a pipe
};

TEST_F(LogFileOpen, APlainFileOfThePlayersIsEmptiedAndWrittenThrough) {
  struct Case {
    const char* name;
    bool present;
  };
  const Case cases[] = {{"missing: created", false}, {"left by an earlier run: emptied", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(log_);
    if (c.present) WriteFile(log_, "an earlier run's lines\r\n");
    std::string refusal = "not cleared";
    std::unique_ptr<std::streambuf> file = platform::OpenLogFile(log_, &refusal);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(ReadFile(log_), "");
    // Unbuffered: the line is in the file without a flush.
    std::ostream out(file.get());
    out << "0\tline\r\n";
    EXPECT_EQ(ReadFile(log_), "0\tline\r\n");
    // Written as a plain blocking descriptor, closed with the buffer.
    file.reset();
    EXPECT_EQ(ReadFile(log_), "0\tline\r\n");
  }
}

TEST_F(LogFileOpen, ANamePreparedByAnotherIsRefusedAndNothingIsTouched) {
  struct Case {
    const char* name;
    std::function<void(LogFileOpen&)> prepare;
    const char* refusal;  // part of the reason; "" when the file merely cannot be opened
  };
  const Case cases[] = {
      {"a symbolic link to the player's file",
       [](LogFileOpen& t) { fs::create_symlink(t.precious_, t.log_); }, "symbolic link"},
      {"a symbolic link to nowhere",
       [](LogFileOpen& t) { fs::create_symlink(t.top_ / "new", t.log_); }, "symbolic link"},
      {"a pipe nobody reads", [](LogFileOpen& t) { ASSERT_EQ(mkfifo(t.log_.c_str(), 0600), 0); },
       "not a plain file"},
      {"a pipe with a reader",
       [](LogFileOpen& t) {
         ASSERT_EQ(mkfifo(t.log_.c_str(), 0600), 0);
         t.reader_ = open(t.log_.c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(t.reader_, 0);
       },
       "not a plain file"},
      {"a second name of the player's file",
       [](LogFileOpen& t) { fs::create_hard_link(t.precious_, t.log_); }, "other names"},
      {"a device", [](LogFileOpen& t) { t.log_ = "/dev/null"; }, "not a plain file"},
      {"a folder", [](LogFileOpen& t) { fs::create_directory(t.log_); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*this);
    std::string refusal;
    EXPECT_EQ(platform::OpenLogFile(log_, &refusal), nullptr);
    if (*c.refusal == '\0') {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
    EXPECT_EQ(ReadFile(precious_), "the player's own lines\n");
    EXPECT_FALSE(fs::exists(top_ / "new"));
    if (reader_ >= 0) close(reader_);
    reader_ = -1;
    if (log_ != "/dev/null") fs::remove(log_);
    log_ = top_ / "ログ.txt";
  }
}

TEST_F(LogFileOpen, AnotherUsersFileIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteFile(log_, "their lines\r\n");
  ASSERT_EQ(chown(log_.c_str(), 65534, 65534), 0);
  std::string refusal;
  EXPECT_EQ(platform::OpenLogFile(log_, &refusal), nullptr);
  EXPECT_NE(refusal.find("another user"), std::string::npos) << refusal;
  EXPECT_EQ(ReadFile(log_), "their lines\r\n");
}

}  // namespace
