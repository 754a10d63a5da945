// The game installed and started by a player who is not root (here the user "nobody", when the
// tests run as root), from inside the installed tree: its files go to the player's data folder,
// a folder others may write in and a link in it are refused, and nothing is read from them or
// written to them.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/files.h"
#include "settings/port_options.h"
#include "support/game.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;
constexpr const char* Play =
    "wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 0.5\nclick 204 164\nwait 0.5\n"
    "move 40 2\nwait 0.2\nclick 40 42\nwait 0.5\nclick 130 110\nwait 1.5\nclick 10 10\nwait 1\n";

// The files below the folder and their bytes (a link as its target's name).
using Contents = std::vector<std::pair<std::string, std::string>>;
Contents ContentsOf(const std::string& dir) {
  Contents contents;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string what;
    if (entry.is_symlink()) {
      what = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      const Bytes bytes = ReadFileBytes(entry.path()).value_or(Bytes{});
      what.assign(bytes.begin(), bytes.end());
    }
    contents.emplace_back(entry.path().string(), what);
  }
  std::sort(contents.begin(), contents.end());
  return contents;
}

class PlayerFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    base = TemporaryDirectory();
    player = geteuid() == 0 ? Nobody : geteuid();
    // The installed tree, the system's; the player's home.
    tree = base + "usr/share/quintrix/";
    fs::create_directories(tree);
    for (const char* name :
         {"QUINTRIX.FNT", "MENUBAR1.QDX", "MENUBAR2.QDX", "LOGO.QDX", "THANKS.QDX"})
      fs::copy_file(GameFile(name), tree + name);
    home = base + "home/";
    folder = home + ".local/share/quintrix/";
    fs::create_directories(folder);
    ASSERT_TRUE(WriteFileAtomic(base + "script", Bytes(Play, Play + std::string(Play).size())));
    ASSERT_TRUE(WriteFileAtomic(home + "secret", Bytes{'s', 'e', 'c', 'r', 'e', 't'}));
    chmod((home + "secret").c_str(), 0600);
    chmod(base.c_str(), 0755);
  }
  // Everything below the home is the player's.
  void GiveHome() {
    for (const auto& entry : fs::recursive_directory_iterator(home))
      lchown(entry.path().c_str(), player, player);
    lchown(home.c_str(), player, player);
  }
  // The headless runner in the folder (the installed tree) as the player; its exit status.
  int Run(std::string start = {}) {
    if (start.empty()) start = tree;
    const int out = open((base + "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      if (geteuid() == 0 &&
          (setgroups(0, nullptr) != 0 || setgid(player) != 0 || setuid(player) != 0))
        _exit(126);
      setenv("HOME", home.c_str(), 1);
      unsetenv("XDG_DATA_HOME");
      const std::string runner = GameFile("quintrix-headless"), script = base + "script";
      if (chdir(start.c_str()) == 0) execl(runner.c_str(), runner.c_str(), script.c_str(), nullptr);
      _exit(127);
    }
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Said() {
    const Bytes bytes = ReadFileBytes(base + "out").value_or(Bytes{});
    return {bytes.begin(), bytes.end()};
  }
  std::string base, tree, home, folder;
  uid_t player = 0;
};

TEST_F(PlayerFolder, StartedInsideItsDataTheGameWritesOnlyInThePlayersFolder) {
  // An installed tree the player may write in (installed under a prefix of the player's), and a
  // folder anyone may write in (as /tmp) holding the data files.
  const std::string shared = base + "shared/";
  fs::create_directories(shared);
  for (const char* name : {"QUINTRIX.FNT", "MENUBAR1.QDX", "MENUBAR2.QDX", "LOGO.QDX"})
    fs::copy_file(GameFile(name), shared + name);
  chmod(shared.c_str(), 01777);
  for (const auto& entry : fs::recursive_directory_iterator(base + "usr"))
    lchown(entry.path().c_str(), player, player);
  for (const std::string& start : {tree, shared}) {
    fs::remove_all(home + ".local");
    GiveHome();
    const Contents there = ContentsOf(start);
    EXPECT_EQ(Run(start), 0) << start << "\n" << Said();
    EXPECT_EQ(ContentsOf(start), there) << start;
    for (const char* name : {"OPTIONS.QDX", "STATS.QDX", "MOVELIST.QDX", "quintrix.cfg"})
      EXPECT_TRUE(fs::is_regular_file(folder + name)) << start << " " << name;
    // The folders the game made are the player's alone.
    for (const std::string made : {".local", ".local/share", ".local/share/quintrix"}) {
      struct stat info {};
      ASSERT_EQ(stat((home + made).c_str(), &info), 0) << made;
      EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
  }
}

TEST_F(PlayerFolder, AFolderOthersMayWriteInAndALinkInItAreRefused) {
  // Planted: 32,767 wins, a saved game, and the options as a link to the player's secret.
  Bytes stats(16, 0);
  PutInt16(stats, 0, 32767);
  const struct {
    const char* what;
    mode_t mode;
    bool link;  // OPTIONS.QDX a link to the secret
    int status;
    const char* said;
  } cases[] = {
      {"a folder anyone may write in", 0777, true, 0, "may be written by others"},
      {"a folder for the group to write in", 0770, true, 0, "may be written by others"},
      {"a link in the player's own folder", 0700, true, 1, "OPTIONS.QDX is a link"},
      // Read, and played in, but said at once to keep nothing.
      {"a folder the player may not write in", 0500, false, 0,
       "cannot be written: the game may be played, but nothing will be kept"},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(WriteFileAtomic(folder + "STATS.QDX", stats));
    ASSERT_TRUE(WriteFileAtomic(folder + "MOVELIST.QDX", SavedGameBytes({{5, 5}, {6, 5}})));
    LoadPortOptions(folder + "quintrix.cfg");  // every key: a start that reads it writes nothing
    if (c.link) fs::create_symlink(home + "secret", folder + "OPTIONS.QDX");
    GiveHome();
    chmod(folder.c_str(), c.mode);
    const Contents before = ContentsOf(home);
    EXPECT_EQ(Run(), c.status) << c.what << "\n" << Said();
    EXPECT_NE(Said().find(c.said), std::string::npos) << c.what << "\n" << Said();
    // Nothing written, nothing replaced; the secret went nowhere. Only the lock of a game that
    // may use its folder is new.
    fs::remove(folder + "quintrix.lock");
    EXPECT_EQ(ContentsOf(home), before) << c.what;
    EXPECT_EQ(Said().find("secret"), std::string::npos) << c.what;
  }
}

}  // namespace
