// Where the game writes: beside its data when run from its own folder, in the player's data
// folder when installed.
#include "core/user_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/working_dir.h"
#include "platform/host/host.h"
#include "support/testing.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the test's length (unset: nullopt).
class Environment {
 public:
  Environment(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~Environment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class UserFolder : public ::testing::Test {
 protected:
  void SetUp() override { dir = TemporaryDirectory(); }
  void TearDown() override {
    UserDir.clear();
    WorkingDir.clear();
  }
  std::string dir;
};

TEST_F(UserFolder, AGameInItsOwnFolderWritesBesideItsData) {
  WorkingDir = dir + "build/game/";
  fs::create_directories(WorkingDir);
  const Environment home("HOME", dir + "home");
  FindUserFolder();
  EXPECT_EQ(UserDir, "");
  EXPECT_EQ(UserFile("OPTIONS.QDX"), dir + "build/game/OPTIONS.QDX");
  EXPECT_FALSE(fs::exists(dir + "home"));
}

TEST_F(UserFolder, AnInstalledGameWritesInThePlayersDataFolder) {
  const struct {
    std::optional<std::string> xdg;  // XDG_DATA_HOME
    std::string expected;            // below dir
  } cases[] = {
      {dir + "xdg", "xdg/quintrix/"},
      {std::nullopt, "home/.local/share/quintrix/"},
      {"", "home/.local/share/quintrix/"},
      {"relative/data", "home/.local/share/quintrix/"},  // only an absolute path counts
  };
  for (const auto& c : cases) {
    // Writable as the test is, the installed tree is left alone all the same.
    WorkingDir = dir + "usr/share/quintrix/";
    fs::create_directories(WorkingDir);
    const Environment home("HOME", dir + "home");
    const Environment xdg("XDG_DATA_HOME", c.xdg);
    FindUserFolder();
    EXPECT_EQ(UserDir, dir + c.expected);
    EXPECT_EQ(UserFile("STATS.QDX"), dir + c.expected + "STATS.QDX");
    struct stat info {};
    ASSERT_EQ(stat(UserDir.c_str(), &info), 0) << "made on first use";
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    fs::remove_all(dir + "xdg");
    fs::remove_all(dir + "home");
  }
}

TEST_F(UserFolder, AnExistingUserFolderKeepsThePlayersPermissions) {
  WorkingDir = dir + "opt/quintrix/bin/../share/quintrix/";
  fs::create_directories(dir + "opt/quintrix/share/quintrix");
  fs::create_directories(dir + "opt/quintrix/bin");
  fs::create_directories(dir + "xdg/quintrix");
  chmod((dir + "xdg/quintrix").c_str(), 0750);
  const Environment xdg("XDG_DATA_HOME", dir + "xdg");
  FindUserFolder();
  EXPECT_EQ(UserDir, dir + "xdg/quintrix/");
  struct stat info {};
  ASSERT_EQ(stat(UserDir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

// A user folder that cannot be made ends the start there, naming it: the game cannot keep
// anything, and saying "not kept" before ending with errors a step later told another story.
TEST_F(UserFolder, AUserFolderThatCannotBeMadeEndsTheStartNamingIt) {
  WorkingDir = dir + "usr/share/quintrix/";
  fs::create_directories(WorkingDir);
  std::ofstream(dir + "file") << "a file where a folder should be";
  const Environment xdg("XDG_DATA_HOME", dir + "file/data");
  ::testing::internal::CaptureStderr();
  int status = -1;
  try {
    FindUserFolder();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(
      said.rfind(" ERROR: Could not create the user folder " + dir + "file/data/quintrix/:", 0), 0u)
      << said;
  EXPECT_EQ(said.find("not kept"), std::string::npos) << said;
}

}  // namespace
