// Where an installed game keeps its logs: the state folder and its link to the installed data.
#include "platform/linux/working_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(StateFolder, ComesFromXdgStateHomeWhenAbsoluteElseFromHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  // clang-format off
  const Case cases[] = {
      {"/x/state", "/home/a", "/x/state/puchimeran"},
      {"/x/state/", "/home/a", "/x/state/puchimeran"},
      {nullptr, "/home/a", "/home/a/.local/state/puchimeran"},
      {"", "/home/a", "/home/a/.local/state/puchimeran"},
      {"state", "/home/a", "/home/a/.local/state/puchimeran"},
      {"../../etc", "/home/a", "/home/a/.local/state/puchimeran"},
      {"/x/state", nullptr, "/x/state/puchimeran"},
      {nullptr, nullptr, ""},
      {"state", "home/a", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(platform::StateFolder(c.xdg, c.home), fs::path(c.folder))
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
}

// A fresh temporary folder holding an installed game: prefix/bin/puchimeran and
// prefix/share/puchimeran/data.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "working-folder-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    prefix_ = top_ / "prefix";
    fs::create_directories(prefix_ / "bin");
    fs::create_directories(prefix_ / "share" / "puchimeran" / "data");
    data_ = prefix_ / "share" / "puchimeran" / "data";
  }
  void TearDown() override { fs::remove_all(top_); }

  fs::path top_;
  fs::path prefix_;
  fs::path data_;
};

TEST_F(Installed, DataIsFoundBesideTheBinaryOnlyWhenInstalled) {
  EXPECT_EQ(platform::InstalledDataFolder(prefix_ / "bin" / "puchimeran"), data_);
  EXPECT_EQ(platform::InstalledDataFolder(top_ / "build" / "puchimeran"), fs::path());
  EXPECT_EQ(platform::InstalledDataFolder("bin/puchimeran"), fs::path());
  EXPECT_EQ(platform::InstalledDataFolder(""), fs::path());
}

TEST_F(Installed, StateFolderIsMadeWithItsDataLink) {
  const fs::path folder = top_ / "home" / ".local" / "state" / "puchimeran";
  std::string error;
  ASSERT_TRUE(platform::PrepareStateFolder(folder, data_, &error)) << error;
  EXPECT_EQ(fs::read_symlink(folder / "data"), data_);
  struct stat info {};
  ASSERT_EQ(stat((top_ / "home" / ".local").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A second start finds everything in place.
  ASSERT_TRUE(platform::PrepareStateFolder(folder, data_, &error)) << error;
  EXPECT_EQ(fs::read_symlink(folder / "data"), data_);
}

TEST_F(Installed, ALinkToOtherDataIsRenewedButThePlayersOwnDataStays) {
  const fs::path folder = top_ / "state" / "puchimeran";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  fs::create_directory_symlink("/usr/local/share/puchimeran/data", folder / "data");
  std::string error;
  ASSERT_TRUE(platform::PrepareStateFolder(folder, data_, &error)) << error;
  EXPECT_EQ(fs::read_symlink(folder / "data"), data_);

  fs::remove(folder / "data");
  fs::create_directory(folder / "data");
  ASSERT_TRUE(platform::PrepareStateFolder(folder, data_, &error)) << error;
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder / "data")));
}

TEST_F(Installed, AFolderThatCannotBeUsedIsRefusedWithTheReason) {
  // A file where a folder should be.
  fs::create_directories(top_ / "state");
  {
    std::FILE* file = std::fopen((top_ / "state" / "file").c_str(), "w");
    std::fclose(file);
  }
  std::string error;
  EXPECT_FALSE(platform::PrepareStateFolder(top_ / "state" / "file" / "puchimeran", data_, &error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;

  // A folder others may write into: someone else could put links in place of the logs.
  const fs::path shared = top_ / "shared" / "puchimeran";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all);
  error.clear();
  EXPECT_FALSE(platform::PrepareStateFolder(shared, data_, &error));
  EXPECT_NE(error.find("others may write"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(shared / "data")));

  // A folder that belongs to another user (only root can set one up).
  if (geteuid() == 0) {
    const fs::path theirs = top_ / "theirs" / "puchimeran";
    fs::create_directories(theirs);
    fs::permissions(theirs, fs::perms::owner_all);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    error.clear();
    EXPECT_FALSE(platform::PrepareStateFolder(theirs, data_, &error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
  }
}

}  // namespace
