// The headless runner: its script language, its timeline and its exit statuses.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <vector>

#include "platform/host/backend.h"
#include "platform/host/png.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "support/game.h"
#include "support/testing.h"

namespace {

// A program that only asks the driver for the pointer, until the script runs out.
void ReadMouseForEver() {
  for (;;) {
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseDriver(ax, bx, cx, dx);
  }
}

TEST(Script, ErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"move 1\n", "line 1: expected move X Y"},
      {"# comment\n\nwait -1\n", "line 3: expected wait SECONDS"},
      {"key NOPE\n", "line 1: unknown key 'NOPE'"},
      {"wait 1\nat 12:00:00.00\n", "line 2: 'at' must be the first line"},
      {"click 1 2 sideways\n", "line 1: expected click X Y [left|right|middle]"},
      {"jump\n", "line 1: unknown command 'jump'"},
      // Numbers the timeline or the pointer could not hold.
      {"move 2000000000 5\n", "line 1: 2000000000 is out of range (-32768 to 32767)"},
      {"driver 1 -99999999999999999999\n",
       "line 1: -99999999999999999999 is out of range (-32768 to 32767)"},
      {"click 1.5 2\n", "line 1: expected click X Y"},
      {"wait 1e300\n", "line 1: the script would run longer than 1000000 seconds"},
      {"wait 600000\nwait 600000\n", "line 2: the script would run longer than 1000000 seconds"},
      {"wait nan\n", "line 1: expected wait SECONDS"},
      {"at 12:00:nan\n", "line 1: expected at HH:MM:SS.SS"},
      {"key F99999999999\n", "line 1: unknown key 'F99999999999'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadScript(c.script, error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

TEST(Script, LinesTakeEffectOnTheirTimeline) {
  SetScreenMode(7);
  // move 0.02, click 0.1 (down at once, up after 0.05), key 0.05, wait.
  std::string error;
  ASSERT_TRUE(LoadScript("move 10 20\nclick 30 40 right\nkey UP\nwait 1\n", error)) << error;
  EXPECT_EQ(RunHeadless(ReadMouseForEver), 3);
  EXPECT_EQ(VirtualMilliseconds(), 20 + 100 + 50 + 1000);
  EXPECT_EQ(MouseDriverX(), 60);  // pixel 30 is driver 60 in the 320-wide modes
  EXPECT_EQ(MouseDriverY(), 40);
  EXPECT_EQ(MouseDriverButtons(), 0);
  EXPECT_EQ(InKey(), std::string("\0H", 2));
}

// Written the way scripts were before coordinates and times had their ranges checked: a sign
// before a number, an hour with a leading zero. They still mean what they meant.
TEST(Script, SignsAndUnpaddedHoursAreReadAsBefore) {
  SetScreenMode(7);
  std::string error;
  ASSERT_TRUE(LoadScript("at 009:30:00\nmove +5 +10\n", error)) << error;
  EXPECT_EQ(RunHeadless(ReadMouseForEver), 3);
  EXPECT_EQ(MouseDriverX(), 10);
  EXPECT_EQ(MouseDriverY(), 10);
  EXPECT_EQ(HeadlessBackend.millisecondsSinceMidnight(), (9 * 3600 + 30 * 60) * 1000 + 20);
  // The ranges hold whatever way the number is written.
  for (const char* script : {"move +32768 0\n", "at 024:00:00\n", "move +-5 0\n", "move ++5 0\n"})
    EXPECT_FALSE(LoadScript(script, error)) << script;
  SetVirtualClock(12 * 3600);
}

// A click changes its own button only: one held down before it stays down through it and after.
TEST(Script, ClickLeavesOtherButtonsAsTheyAre) {
  SetScreenMode(7);
  std::string error;
  ASSERT_TRUE(LoadScript("down right\nclick 10 10\nwait 0.1\n", error)) << error;
  static std::vector<int> seen;
  seen.clear();
  EXPECT_EQ(RunHeadless([] {
              for (;;) {
                uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
                MouseDriver(ax, bx, cx, dx);
                if (seen.empty() || seen.back() != bx) seen.push_back(bx);
              }
            }),
            3);
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 2}));
  ASSERT_TRUE(LoadScript("up right\n", error)) << error;
  RunHeadless(ReadMouseForEver);
}

int RunProgramWith(const std::string& script, const std::string& dir) {
  std::ofstream(dir + "script.txt") << script;
  const std::string command = "cd " + dir + " && " + QUINTRIX_GAME_DIR +
                              "quintrix-headless script.txt > out.txt 2> err.txt";
  return RunCommand(command);
}

TEST(HeadlessProgram, RunsAScriptWritesShotsAndReportsHowItEnded) {
  // Started beside copies of the data files, the game writes its options there, not in the build.
  const std::string dir = PrepareGameDirectory();
  EXPECT_EQ(RunProgramWith("wait 1\nshot boot.png\n", dir), 3);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(dir + "boot.png", pixels, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(pixels[0], 0x0000AAu);  // the blue of the boot screen
  EXPECT_EQ(RunProgramWith("wait 1\nbogus\n", dir), 2);
  std::ifstream err(dir + "err.txt");
  std::string line;
  std::getline(err, line);
  EXPECT_EQ(line, "script.txt: line 2: unknown command 'bogus'");
  // A script too long to read whole is refused, not run as far as it was read.
  EXPECT_EQ(RunProgramWith("wait 1\n#" + std::string(16 << 20, '#') + "\nbogus\n", dir), 2);
  std::ifstream tooLong(dir + "err.txt");
  std::getline(tooLong, line);
  EXPECT_EQ(line, "quintrix-headless: script.txt is longer than 16 MiB");
}

TEST(HeadlessProgram, TerminationSignalEndsTheRunThroughTheForcedExit) {
  const std::string dir = PrepareGameDirectory();
  std::ofstream(dir + "script.txt") << "wait 900000\n";
  int terminal = -1;
  const pid_t child = StartRunner(dir, "script.txt", terminal);
  ASSERT_GT(child, 0);
  // The boot screen's first line comes after the handlers are in place: a signal from then on
  // is the game's to handle, however slow the start.
  ReadLine(terminal);
  kill(child, SIGTERM);
  const std::string text = ReadToEnd(terminal);
  close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(text.find("Signal 15: saving and ending."), std::string::npos) << text;
}

}  // namespace
