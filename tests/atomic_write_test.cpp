// How the game replaces its files: a temporary of its own, never through a link, and what a
// killed run leaves behind is cleared at the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/files.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so the names are sorted before a test compares them with a fixed
// list. The order is by byte value: "OPTIONS.QDX" comes before "elsewhere". Dot files are listed
// too, so a leftover temporary fails the comparison.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

class AtomicWrite : public ::testing::Test {
 protected:
  // The tests append names to dir without a separator, so it has to end in a slash.
  void SetUp() override { dir = TemporaryDirectory(); }
  std::string dir;
};

TEST_F(AtomicWrite, ReplacesAPlantedLinkInsteadOfWritingThroughIt) {
  const std::string elsewhere = dir + "elsewhere";
  ASSERT_TRUE(WriteFileAtomic(elsewhere, Text("not the game's")));
  fs::create_symlink(elsewhere, dir + "OPTIONS.QDX");
  // The link's own directory entry has to be swapped. Written through the link, "options" would
  // land in elsewhere, whose old text is checked below.
  ASSERT_TRUE(WriteFileAtomic(dir + "OPTIONS.QDX", Text("options")));
  EXPECT_FALSE(fs::is_symlink(dir + "OPTIONS.QDX"));
  EXPECT_EQ(ReadFileBytes(dir + "OPTIONS.QDX"), Text("options"));
  EXPECT_EQ(ReadFileBytes(elsewhere), Text("not the game's"));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"OPTIONS.QDX", "elsewhere"}));
}

TEST_F(AtomicWrite, TheNewFileHasTheUsualModeLessTheUmask) {
  // Mask 022 gives 0644 and mask 077 gives 0600. The second round replaces the 0644 file of the
  // first, so it also shows that the old file's mode is not carried over.
  for (const mode_t mask : {022, 077}) {
    const mode_t previous = umask(mask);
    ASSERT_TRUE(WriteFileAtomic(dir + "STATS.QDX", Text("stats")));
    umask(previous);
    struct stat info {};
    ASSERT_EQ(stat((dir + "STATS.QDX").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644 & ~mask) << std::oct << mask;
  }
}

TEST_F(AtomicWrite, AFailedWriteKeepsTheOldFileAndLeavesNothing) {
  fs::create_directory(dir + "MOVELIST.QDX");  // a folder where the file should be
  EXPECT_FALSE(WriteFileAtomic(dir + "MOVELIST.QDX", Text("moves")));
  EXPECT_TRUE(fs::is_directory(dir + "MOVELIST.QDX"));
  // A pipe (as a device, such as a shot written to /dev/null by root) is not the file's to take.
  ASSERT_EQ(mkfifo((dir + "shot.png").c_str(), 0600), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteFileAtomic(dir + "shot.png", Text("picture")));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Could not write " + dir + "shot.png (not a plain file)"), std::string::npos)
      << said;
  EXPECT_TRUE(fs::is_fifo(dir + "shot.png"));
  EXPECT_FALSE(WriteFileAtomic(dir + "no such folder/STATS.QDX", Text("stats")));
  // dir ends in a slash, so this path has no file name.
  EXPECT_FALSE(WriteFileAtomic(dir, Text("no name")));
  // Only the folder and the pipe made above remain: none of the four refused writes left a
  // temporary.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"MOVELIST.QDX", "shot.png"}));
}

TEST_F(AtomicWrite, TwoGamesWritingInOneFolderNeverCollide) {
  // Each writer's record is whole: eight copies of its own letter.
  const std::string path = dir + "OPTIONS.QDX";
  std::vector<std::thread> writers;
  // Each thread counts in its own element, so no lock is needed. The counts are read only after
  // the joins.
  std::vector<int> failures(4, 0);
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < 150; ++i) failures[w] += !WriteFileAtomic(path, Bytes(8, 'a' + w));
    });
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
  // Which letter comes last is left open. A missing file turns into an empty record, and the size
  // check then ends the test before last[0] is read.
  const Bytes last = ReadFileBytes(path).value_or(Bytes{});
  ASSERT_EQ(last.size(), 8u);
  EXPECT_EQ(last, Bytes(8, last[0]));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"OPTIONS.QDX"});
}

TEST_F(AtomicWrite, TheStartRemovesOnlyOurOwnStaleTemporaries) {
  const std::string target = dir + "target";
  ASSERT_TRUE(WriteFileAtomic(target, Text("keep me")));
  const struct {
    const char* name;
    bool removed;
    const char* what;  // "file", "link", "folder", "other user's" or "held"
  } cases[] = {
      {".OPTIONS.QDX.a1B2c3.tmp", true, "file"},
      {".STATS.QDX.zzzzzz.tmp", true, "file"},
      {".MOVELIST.QDX.000000.tmp", true, "file"},
      {".OPTIONS.QDX.abcdef.tmp", false, "link"},
      {".STATS.QDX.abcdef.tmp", false, "folder"},
      {".MOVELIST.QDX.abcdef.tmp", false, "other user's"},
      {".OPTIONS.QDX.qwerty.tmp", false, "held"},
      {".OPTIONS.QDX.abc.tmp", false, "file"},
      {".OPTIONS.QDX.ab-def.tmp", false, "file"},
      {"OPTIONS.QDX.abcdef.tmp", false, "file"},
      {".OPTIONS.QDX.abcdef.tmpx", false, "file"},
      {".LOGO.QDX.abcdef.tmp", false, "file"},
      {".OPTIONS.QDX.new", false, "file"},
      // A screenshot's, named by its time.
      {".quintrix-20261221-101500.png.Ab3dE9.tmp", true, "file"},
      {".quintrix-20261221-101500-2.png.Ab3dE9.tmp", true, "file"},
      {".quintrix-.png.Ab3dE9.tmp", false, "file"},
      {".quintrix-1.jpg.Ab3dE9.tmp", false, "file"},
  };
  int held = -1;
  bool otherUser = true;  // only root can give a file away
  for (const auto& c : cases) {
    const std::string path = dir + c.name, what = c.what;
    if (what == "link") {
      fs::create_symlink(target, path);
    } else if (what == "folder") {
      fs::create_directory(path);
    } else {
      ASSERT_TRUE(WriteFileAtomic(path, Text("half a record")));
      // Without the right to give the file away, the case cannot be set up: the file is removed
      // again and its check skipped below.
      if (what == "other user's" && chown(path.c_str(), 65534, 65534) != 0) {
        otherUser = false;
        fs::remove(path);
      }
      if (what == "held") {
        // An flock lock belongs to the open file, not to the process, so it also holds against a
        // second open in this same process. The descriptor therefore stays open until the cleaning
        // is done.
        held = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
      }
    }
  }
  // A name goes only if it is a dot, a listed name, a dot, six letters or digits and ".tmp". So
  // "abc" is too short and "ab-def" has a wrong character. The star needs some text, which
  // ".quintrix-.png" lacks.
  RemoveStaleTemporaries(dir, {"OPTIONS.QDX", "STATS.QDX", "MOVELIST.QDX", "quintrix-*.png"});
  close(held);
  for (const auto& c : cases) {
    if (!otherUser && std::string(c.what) == "other user's") continue;
    // symlink_status looks at the link itself, so a link counts as present whatever became of its
    // target.
    EXPECT_EQ(!fs::exists(fs::symlink_status(dir + c.name)), c.removed) << c.name;
  }
  EXPECT_EQ(ReadFileBytes(target), Text("keep me"));
}

}  // namespace
