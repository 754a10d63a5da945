// Finding the data directory: the folder given, the current directory, the program's, an
// install beside it, the installed data, then the whole file system.
#include "core/working_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/pc/video.h"
#include "support/testing.h"

namespace fs = std::filesystem;

namespace {

void MakeFile(const std::string& path, const std::string& text = "font") {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

std::string ScreenLine(int row) {
  std::string line;
  for (int c = 0; c < TextColumns; ++c) line += static_cast<char>(TextCharAt(c, row));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

class WorkingDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // Folders made here are the test's own and writable by it alone, as a player's are.
    previousMask = umask(022);
    previousInstalled = InstalledDataDirectories;
    InstalledDataDirectories = {};
    home = TemporaryDirectory();
    previous = fs::current_path();
    fs::create_directories(home + "elsewhere");
    fs::current_path(home + "elsewhere");
    SearchRoot = home + "root/";
    fs::create_directories(SearchRoot);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(home);
    InstalledDataDirectories = previousInstalled;
    umask(previousMask);
  }
  std::string home;
  fs::path previous;
  mode_t previousMask = 0;
  std::vector<std::string> previousInstalled;
};

TEST_F(WorkingDirectory, CurrentDirectoryFirstAndNothingLeftBehind) {
  MakeFile(home + "elsewhere/QUINTRIX.FNT");
  MakeFile(SearchRoot + "QUINTRIX.FNT");
  FindWorkingDirectory("QUINTRIX.FNT");
  EXPECT_EQ(WorkingDir, "");
}

TEST_F(WorkingDirectory, AnEmptyFontCountsNowhereAndTheOneHereIsRemoved) {
  MakeFile(home + "elsewhere/QUINTRIX.FNT", "");
  MakeFile(SearchRoot + "QUINTRIX.FNT", "");
  MakeFile(SearchRoot + "aaa/QUINTRIX.FNT", "");
  MakeFile(SearchRoot + "games/five/QUINTRIX.FNT");
  FindWorkingDirectory("QUINTRIX.FNT");
  EXPECT_EQ(WorkingDir, SearchRoot + "games/five/");
  EXPECT_FALSE(fs::exists(home + "elsewhere/QUINTRIX.FNT"));
  EXPECT_TRUE(fs::exists(SearchRoot + "aaa/QUINTRIX.FNT"));  // not ours to tidy
}

TEST_F(WorkingDirectory, TheInstalledDataComesBeforeTheSearch) {
  MakeFile(home + "share/quintrix/QUINTRIX.FNT");
  MakeFile(SearchRoot + "QUINTRIX.FNT");
  InstalledDataDirectories = {home + "nowhere", home + "share/quintrix"};
  FindWorkingDirectory("QUINTRIX.FNT");
  EXPECT_EQ(WorkingDir, home + "share/quintrix/");
  // An installed folder that others may write in is passed over like a searched one.
  chmod((home + "share/quintrix").c_str(), 0777);
  FindWorkingDirectory("QUINTRIX.FNT");
  EXPECT_EQ(WorkingDir, SearchRoot);
}

TEST_F(WorkingDirectory, TheSearchPassesOverFoldersOthersCouldHavePlanted) {
  // Each of these comes before the good folder in name order.
  struct Planted {
    const char* folder;
    mode_t mode;
    bool foreign;
  } planted[] = {
      {"aaa", 0777, false},  // like /tmp or /dev/shm
      {"bbb", 0775, false},  {"ccc", 0757, false},
      {"ddd", 01777, false}, {"eee", 0755, true},  // another user's
  };
  for (const auto& p : planted) {
    if (p.foreign && geteuid() != 0) continue;  // only root can give a folder away
    const std::string folder = SearchRoot + p.folder;
    MakeFile(folder + "/QUINTRIX.FNT");
    chmod(folder.c_str(), p.mode);
    if (p.foreign) {
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
  }
  MakeFile(SearchRoot + "games/QUINTRIX.FNT");
  FindWorkingDirectory("QUINTRIX.FNT");
  EXPECT_EQ(WorkingDir, SearchRoot + "games/");
  // A good folder below a world-writable one is still found.
  fs::remove_all(SearchRoot + "games");
  MakeFile(SearchRoot + "aaa/mine/QUINTRIX.FNT");
  FindWorkingDirectory("QUINTRIX.FNT");
  EXPECT_EQ(WorkingDir, SearchRoot + "aaa/mine/");
}

TEST_F(WorkingDirectory, TheProgramsOwnDirectoryComesSecond) {
  const std::string beside = ProgramDirectory() + "QUINTRIX.TST";
  MakeFile(beside);
  MakeFile(SearchRoot + "QUINTRIX.TST");
  FindWorkingDirectory("QUINTRIX.TST");
  DeleteFile(beside);
  EXPECT_EQ(WorkingDir, ProgramDirectory());
  EXPECT_EQ(WorkingDir.back(), '/');
}

TEST_F(WorkingDirectory, AnInstallBesideTheProgramComesBeforeTheInstalledData) {
  // The program in bin/, its data in ../share/quintrix/: any prefix or staging tree.
  const fs::path share = fs::path(ProgramDirectory()).parent_path().parent_path() / "share";
  const bool shareWasThere = fs::exists(share);
  const std::string beside = (share / "quintrix" / "QUINTRIX.TS2").string();
  MakeFile(beside);
  MakeFile(home + "installed/QUINTRIX.TS2");
  InstalledDataDirectories = {home + "installed"};
  FindWorkingDirectory("QUINTRIX.TS2");
  fs::remove_all(shareWasThere ? share / "quintrix" : share);
  EXPECT_EQ(WorkingDir, (share / "quintrix").string() + "/");
}

TEST_F(WorkingDirectory, TheDataFolderGivenIsTakenWithoutASearch) {
  MakeFile(home + "elsewhere/QUINTRIX.FNT");
  MakeFile(home + "given/QUINTRIX.FNT");
  DataDirectory = home + "given/";
  FindWorkingDirectory("QUINTRIX.FNT");
  EXPECT_EQ(WorkingDir, home + "given/");
  // Without the font there the start ends with the usual lines; nothing else is tried.
  DataDirectory = home + "empty/";
  SetScreenMode(0);
  EXPECT_THROW(FindWorkingDirectory("QUINTRIX.FNT"), ProgramEnd);
  DataDirectory.clear();
  EXPECT_EQ(ScreenLine(2), " ERROR: Could not detect working directory.");
}

TEST_F(WorkingDirectory, SearchTakesTheRootThenSubdirectoriesInOrderKeepingCase) {
  MakeFile(SearchRoot + "Games/Five/QUINTRIX.FNT");
  MakeFile(SearchRoot + "Zoo/QUINTRIX.FNT");
  MakeFile(SearchRoot + "Games/quintrix.fnt");  // another name on a case-sensitive disk
  // A link back to the root would make the search endless; links are not followed.
  fs::create_directory_symlink(SearchRoot, SearchRoot + "Aloop");
  fs::create_directories(SearchRoot + "Locked/inner");
  MakeFile(SearchRoot + "Locked/inner/QUINTRIX.FNT");
  chmod((SearchRoot + "Locked").c_str(), 0);
  FindWorkingDirectory("QUINTRIX.FNT");
  chmod((SearchRoot + "Locked").c_str(), 0755);
  EXPECT_EQ(WorkingDir, SearchRoot + "Games/Five/");
  MakeFile(SearchRoot + "QUINTRIX.FNT");
  FindWorkingDirectory("QUINTRIX.FNT");
  EXPECT_EQ(WorkingDir, SearchRoot);
}

TEST_F(WorkingDirectory, MissingEverywhereEndsWithTheErrorLines) {
  SetScreenMode(0);
  PrintText(" > Detecting Working Directory...");
  try {
    FindWorkingDirectory("QUINTRIX.FNT");
    FAIL() << "the program should have ended";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
  EXPECT_EQ(ScreenLine(0), " > Detecting Working Directory...");
  EXPECT_EQ(ScreenLine(1), "");
  EXPECT_EQ(ScreenLine(2), " ERROR: Could not detect working directory.");
  EXPECT_EQ(ScreenLine(3), "        There is a file missing: QUINTRIX.FNT");
  EXPECT_EQ(ScreenLine(4), "");
  EXPECT_EQ(TextCursorRow(), 5);
  EXPECT_FALSE(FileExists(home + "elsewhere/QUINTRIX.FNT"));
}

}  // namespace
