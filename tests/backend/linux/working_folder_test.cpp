// Where an installed game keeps its logs: the state folder and its link to the installed data.
#include "platform/linux/working_folder.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(StateFolder, ComesFromXdgStateHomeWhenAbsoluteElseFromHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
    const char* base;  // the folder that, with all below it, must be the player's
  };
  // clang-format off
  const Case cases[] = {
      {"/x/state", "/home/a", "/x/state/puchimeran", "/x/state"},
      {"/x/state/", "/home/a", "/x/state/puchimeran", "/x/state/"},
      {nullptr, "/home/a", "/home/a/.local/state/puchimeran", "/home/a"},
      {"", "/home/a", "/home/a/.local/state/puchimeran", "/home/a"},
      {"state", "/home/a", "/home/a/.local/state/puchimeran", "/home/a"},
      {"../../etc", "/home/a", "/home/a/.local/state/puchimeran", "/home/a"},
      {"/x/state", nullptr, "/x/state/puchimeran", "/x/state"},
      {nullptr, nullptr, "", ""},
      {"state", "home/a", "", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(platform::StateFolder(c.xdg, c.home), fs::path(c.folder));
    EXPECT_EQ(platform::StateBase(c.xdg, c.home), fs::path(c.base));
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

  // PrepareStateFolder with the folder's own parent as the base; true when it gave a folder.
  bool Prepare(const fs::path& folder, std::string* error) {
    return Prepare(folder.parent_path(), folder, error);
  }
  bool Prepare(const fs::path& base, const fs::path& folder, std::string* error) {
    const int descriptor = platform::PrepareStateFolder(base, folder, data_, error);
    if (descriptor < 0) return false;
    // The descriptor is the folder asked for.
    struct stat opened {
    }, named{};
    EXPECT_EQ(fstat(descriptor, &opened), 0);
    EXPECT_EQ(stat(folder.c_str(), &named), 0);
    EXPECT_EQ(opened.st_ino, named.st_ino);
    close(descriptor);
    return true;
  }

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

// The data is trusted only where nobody but root or the player could have put it: a program
// built or unpacked in a shared folder would otherwise take anyone's data/ as the installed one.
TEST_F(Installed, DataIsTrustedOnlyInAPrefixNobodyElseCanWrite) {
  struct Case {
    const char* folder;  // below the test's folder
    mode_t mode;
    const char* refusal;  // part of the reason; nullptr when the data is taken
  };
  // clang-format off
  const Case cases[] = {
      {"prefix",                           0755,  nullptr},
      {".",                                01777, nullptr},  // above the prefix, sticky as /tmp
      {"prefix",                           0777,  "prefix others may write into it"},
      {"prefix",                           01777, "prefix others may write into it"},
      {"prefix/share",                     0757,  "share others may write into it"},
      {"prefix/share/puchimeran/data",     0757,  "data others may write into it"},
      {".",                                0777,  "others may write into it"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " mode " + std::to_string(c.mode));
    const fs::path folder = top_ / c.folder;
    struct stat before {};
    ASSERT_EQ(stat(folder.c_str(), &before), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    std::string refusal;
    const fs::path found = platform::InstalledDataFolder(prefix_ / "bin" / "puchimeran", &refusal);
    ASSERT_EQ(chmod(folder.c_str(), before.st_mode & 07777), 0);
    if (c.refusal == nullptr) {
      EXPECT_EQ(found, data_);
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_EQ(found, fs::path());
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
  }

  // A program built straight in a shared folder: its "prefix" is that folder.
  const fs::path shared = top_ / "shared";
  fs::create_directories(shared / "b");
  fs::create_directories(shared / "share" / "puchimeran" / "data");
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  std::string refusal;
  EXPECT_EQ(platform::InstalledDataFolder(shared / "b" / "puchimeran", &refusal), fs::path());
  EXPECT_NE(refusal.find("others may write into it"), std::string::npos) << refusal;

  // A data folder of another user's (root can make one).
  if (geteuid() == 0) {
    ASSERT_EQ(chown(data_.c_str(), 65534, 65534), 0);
    EXPECT_EQ(platform::InstalledDataFolder(prefix_ / "bin" / "puchimeran", &refusal), fs::path());
    EXPECT_NE(refusal.find("belongs to another user"), std::string::npos) << refusal;
  }
}

// Installed with umask 002 (systems that give each user a group of their own), every folder is
// writable by its group: trusted when that group is the owner's private group, refused as before
// when it is a group others belong to.
TEST_F(Installed, GroupWritableFoldersAreTrustedOnlyForTheOwnersPrivateGroup) {
  const struct passwd* user = getpwuid(geteuid());
  const struct group* own = getgrgid(getegid());
  ASSERT_NE(user, nullptr);
  if (geteuid() != 0 && (own == nullptr || std::string(own->gr_name) != user->pw_name)) {
    GTEST_SKIP() << "this user's group is not a private one";
  }
  for (const mode_t mask : {022, 002}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    const fs::path prefix = top_ / ("umask-" + std::to_string(mask));
    const mode_t before = umask(mask);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "puchimeran" / "data");
    umask(before);
    struct stat info {};
    ASSERT_EQ(stat((prefix / "share").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777u & ~mask);
    EXPECT_TRUE(platform::IsPrivateGroup(info.st_uid, info.st_gid));
    std::string refusal;
    EXPECT_EQ(platform::InstalledDataFolder(prefix / "bin" / "puchimeran", &refusal),
              prefix / "share" / "puchimeran" / "data");
    EXPECT_EQ(refusal, "");
  }

  // A folder of a group that others share (only root can give a folder any group).
  const struct group* shared = getgrnam("nogroup");
  if (geteuid() != 0 || shared == nullptr) return;
  const fs::path share = top_ / "umask-2" / "share";
  ASSERT_EQ(chown(share.c_str(), 0, shared->gr_gid), 0);
  EXPECT_FALSE(platform::IsPrivateGroup(0, shared->gr_gid));
  std::string refusal;
  EXPECT_EQ(platform::InstalledDataFolder(top_ / "umask-2" / "bin" / "puchimeran", &refusal),
            fs::path());
  EXPECT_NE(refusal.find("share others may write into it"), std::string::npos) << refusal;
  // Not writable by that group: trusted again.
  ASSERT_EQ(chmod(share.c_str(), 0755), 0);
  EXPECT_NE(platform::InstalledDataFolder(top_ / "umask-2" / "bin" / "puchimeran"), fs::path());
}

TEST_F(Installed, StateFolderIsMadeWithItsDataLink) {
  const fs::path folder = top_ / "home" / ".local" / "state" / "puchimeran";
  std::string error;
  ASSERT_TRUE(Prepare(top_ / "home", folder, &error)) << error;
  EXPECT_EQ(fs::read_symlink(folder / "data"), data_);
  struct stat info {};
  ASSERT_EQ(stat((top_ / "home" / ".local").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A second start finds everything in place.
  ASSERT_TRUE(Prepare(top_ / "home", folder, &error)) << error;
  EXPECT_EQ(fs::read_symlink(folder / "data"), data_);
}

TEST_F(Installed, ALinkToOtherDataIsRenewedButThePlayersOwnDataStays) {
  const fs::path folder = top_ / "state" / "puchimeran";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  fs::create_directory_symlink("/usr/local/share/puchimeran/data", folder / "data");
  std::string error;
  ASSERT_TRUE(Prepare(folder, &error)) << error;
  EXPECT_EQ(fs::read_symlink(folder / "data"), data_);

  fs::remove(folder / "data");
  fs::create_directory(folder / "data");
  ASSERT_TRUE(Prepare(folder, &error)) << error;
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
  EXPECT_FALSE(Prepare(top_ / "state" / "file" / "puchimeran", &error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;

  // A folder others may write into: someone else could put links in place of the logs.
  const fs::path shared = top_ / "shared" / "puchimeran";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all);
  error.clear();
  EXPECT_FALSE(Prepare(shared, &error));
  EXPECT_NE(error.find("others may write"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(shared / "data")));

  // A folder that belongs to another user (only root can set one up).
  if (geteuid() == 0) {
    const fs::path theirs = top_ / "theirs" / "puchimeran";
    fs::create_directories(theirs);
    fs::permissions(theirs, fs::perms::owner_all);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    error.clear();
    EXPECT_FALSE(Prepare(theirs, &error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
  }
}

TEST_F(Installed, AStateFolderThatIsALinkIsNotEntered) {
  // Another user able to write above the state folder could swap it for a link to a folder of
  // theirs, or to one of the player's where the logs would empty files.
  const fs::path elsewhere = top_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::permissions(elsewhere, fs::perms::owner_all);
  fs::create_directories(top_ / "state");
  fs::create_directory_symlink(elsewhere, top_ / "state" / "puchimeran");
  std::string error;
  EXPECT_FALSE(Prepare(top_ / "state" / "puchimeran", &error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere / "data")));
}

// Root started with another user's HOME (sudo -E): no folder of root's is made in that home,
// and one made there earlier is not used, since the user could not remove or check it.
TEST_F(Installed, RootMakesNoFolderInAnotherUsersHome) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can set up another user's home";
  const fs::path home = top_ / "alice";
  const fs::path folder = home / ".local" / "state" / "puchimeran";
  fs::create_directories(home);
  fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                            fs::perms::group_exec | fs::perms::others_exec);
  ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
  std::string error;
  EXPECT_FALSE(Prepare(home, folder, &error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(home / ".local"));

  // Made by root before: every folder root's own, but in the user's home.
  fs::create_directories(folder);
  error.clear();
  EXPECT_FALSE(Prepare(home, folder, &error));
  EXPECT_NE(error.find(home.string() + ": belongs to another user"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "data")));

  // XDG_STATE_HOME in that home: the folder would be made in the user's folder.
  fs::remove_all(home / ".local");
  fs::create_directories(home / "state");
  ASSERT_EQ(chown((home / "state").c_str(), 65534, 65534), 0);
  error.clear();
  EXPECT_FALSE(Prepare(home / "state", home / "state" / "puchimeran", &error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(home / "state" / "puchimeran"));
}

// The installed game stays where it was started only in a folder of the player's with the
// game's own data: a desktop starts programs in the home folder, which may have a data/ of
// something else entirely.
TEST_F(Installed, TheStartingFolderIsTheGamesOnlyWithItsOwnData) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // below the starting folder
    std::vector<const char*> files;
    fs::perms mode;
    const char* refusal;  // part of the reason; nullptr when the folder is the game's
  };
  const fs::perms own = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
  // clang-format off
  const Case cases[] = {
      {"the game's data", {"data/model"}, {"data/model/block.mqo", "data/model/player.mqo"}, own, nullptr},
      {"nothing", {}, {}, own, "block.mqo"},
      {"someone else's data/", {"data"}, {"data/table.csv"}, own, "block.mqo"},
      {"the ship missing", {"data/model"}, {"data/model/block.mqo"}, own, "player.mqo"},
      {"folders for models", {"data/model/block.mqo", "data/model/player.mqo"}, {}, own, "block.mqo"},
      {"a folder others may write into", {"data/model"},
       {"data/model/block.mqo", "data/model/player.mqo"}, fs::perms::all, "others may write"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path start = top_ / "start";
    fs::remove_all(start);
    fs::create_directories(start);
    for (const char* folder : c.folders) fs::create_directories(start / folder);
    for (const char* file : c.files) std::ofstream(start / file) << "Metasequoia Document\n";
    fs::permissions(start, c.mode);
    std::string error;
    EXPECT_EQ(platform::IsGameFolder(start, &error), c.refusal == nullptr) << error;
    if (c.refusal != nullptr) {
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
  }

  // The state folder's link to the installed data counts as the game's data.
  fs::create_directories(data_ / "model");
  std::ofstream(data_ / "model" / "block.mqo") << "Metasequoia Document\n";
  std::ofstream(data_ / "model" / "player.mqo") << "Metasequoia Document\n";
  const fs::path folder = top_ / "state" / "puchimeran";
  std::string error;
  ASSERT_TRUE(Prepare(folder, &error)) << error;
  EXPECT_TRUE(platform::IsGameFolder(folder, &error)) << error;

  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(platform::IsGameFolder(folder, &error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
  }
}

}  // namespace
