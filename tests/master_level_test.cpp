// The master level in the game (computer_level = master), played by the headless runner: on its
// virtual clock the master's time is a fixed amount of search, so a script plays the same game
// every time; and while it thinks the menu bar opens and a close saves at once.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "platform/host/png.h"
#include "support/game.h"
#include "support/testing.h"

namespace {

// From the music question to the main loop.
constexpr const char* Boot = "wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 0.5\n";

// Runs the game at the master level in a folder of its own; the runner's exit status.
int RunMaster(const std::string& dir, const std::string& seconds, const std::string& script) {
  std::ofstream(dir + "quintrix.cfg")
      << "computer_level = master\nmaster_seconds = " << seconds << "\n";
  std::ofstream(dir + "script") << script;
  return RunCommand("cd '" + dir + "' && '" + GameFile("quintrix-headless") +
                    "' script > out.txt 2>&1");
}

std::vector<uint32_t> Picture(const std::string& path) {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  EXPECT_TRUE(ReadPng(path, pixels, width, height)) << path;
  return pixels;
}

TEST(MasterLevel, AHeadlessGameIsTheSameEveryTime) {
  // Two moves of the player's, each answered by the master, in two runs of their own.
  const std::string script =
      std::string(Boot) + "click 155 95\nwait 0.5\nclick 205 135\nwait 0.5\nshot board.png\n";
  const std::string first = PrepareGameDirectory(), second = PrepareGameDirectory();
  EXPECT_EQ(RunMaster(first, "0.1", script), 3);
  EXPECT_EQ(RunMaster(second, "0.1", script), 3);
  const std::vector<uint32_t> picture = Picture(first + "board.png");
  EXPECT_FALSE(picture.empty());
  EXPECT_EQ(picture, Picture(second + "board.png"));
  // The master's two answers are on the board: four stones are kept on disk.
  const auto saved = ReadFileBytes(first + "MOVELIST.QDX");
  ASSERT_TRUE(saved && saved->size() >= 20);
  for (int move = 0; move < 4; ++move) EXPECT_NE((*saved)[4 * move], 0) << move;
  EXPECT_EQ((*saved)[16], 0);
}

TEST(MasterLevel, WhileItThinksTheMenuBarOpensAndACloseSavesAtOnce) {
  // The master may think for half a minute; the pointer goes to the top strip at once, the menu
  // bar opens over the board, and the window is closed while it is open.
  const std::string dir = PrepareGameDirectory();
  const std::string script = std::string(Boot) +
                             "shot before.png\nclick 155 95\nmove 160 2\nwait 0.3\n"
                             "shot menu.png\nclose\nwait 2\n";
  RunMaster(dir, "30", script);
  const std::vector<uint32_t> before = Picture(dir + "before.png"),
                              menu = Picture(dir + "menu.png");
  ASSERT_EQ(before.size(), menu.size());
  ASSERT_FALSE(menu.empty());
  // The bar's frame across the top rows.
  const size_t width = before.size() / 200;
  int changed = 0;
  for (size_t i = 0; i < 17 * width; ++i) changed += before[i] != menu[i];
  EXPECT_GT(changed, 1000);
  // Saved at the close: the player's move, and no answer of the master's.
  const auto saved = ReadFileBytes(dir + "MOVELIST.QDX");
  ASSERT_TRUE(saved && saved->size() >= 8);
  EXPECT_EQ((*saved)[0], 15);
  EXPECT_EQ((*saved)[2], 9);
  EXPECT_EQ((*saved)[4], 0);
}

TEST(MasterLevel, ANewGameFromTheMenuWhileItThinksLeavesNoMoveOfItsOwn) {
  // The game the master thinks about is gone: its answer, due by the end of its half second,
  // must not land on the new board.
  const std::string dir = PrepareGameDirectory();
  const std::string script = std::string(Boot) +
                             "shot empty.png\nclick 155 95\nmove 40 2\nwait 0.3\n"
                             "click 40 25\nwait 1\nshot after.png\n";
  EXPECT_EQ(RunMaster(dir, "0.5", script), 3);
  const std::vector<uint32_t> after = Picture(dir + "after.png");
  EXPECT_FALSE(after.empty());
  EXPECT_EQ(after, Picture(dir + "empty.png"));
  EXPECT_FALSE(ReadFileBytes(dir + "MOVELIST.QDX")) << "no game in progress";
}

}  // namespace
