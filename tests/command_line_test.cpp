// The command line: what each option sets, and the answers that end the program at once.
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/working_dir.h"
#include "support/testing.h"

namespace {

// Each table row goes through ReadCommandLine from the same starting globals with both output
// streams captured, then its status, globals and messages are compared. A real folder and a real
// plain file are made first, because --data is checked against the disk.
TEST(CommandLine, OptionsSetTheRunAndWrongOnesAreRefused) {
  const std::string dir = TemporaryDirectory();  // ends in "/"
  const std::string folder = dir + "games";
  const std::string file = dir + "file";
  std::filesystem::create_directory(folder);
  std::ofstream(file) << "not a folder";
  const std::string given = "--data=" + folder + "/";
  const std::string missing = dir + "nowhere";
  const std::string refusedMissing = "quintrix: --data " + missing + ": there is no such folder";
  const std::string refusedFile = "quintrix: --data " + file + ": not a folder";
  // The stored folder ends in one slash whether it was given without one (--data games) or with
  // one (--data=games/), so both rows expect this string.
  const std::string expected = folder + "/";
  const struct {
    // These pointers borrow from the strings above, which must stay alive and unchanged while the
    // table is used.
    std::vector<const char*> args;
    int status;  // -1: the game starts
    int fullscreen;
    const char* data;
    const char* said;  // on standard error
  } cases[] = {
      {{}, -1, -1, "", ""},
      {{"--fullscreen"}, -1, 1, "", ""},
      {{"--fullscreen", "--windowed"}, -1, 0, "", ""},  // the last one counts
      {{"--data", folder.c_str()}, -1, -1, expected.c_str(), ""},
      {{given.c_str(), "--windowed"}, -1, 0, expected.c_str(), ""},
      // Checked at once, before any window opens.
      {{"--data", missing.c_str()}, 2, -1, "", refusedMissing.c_str()},
      {{"--data", file.c_str()}, 2, -1, "", refusedFile.c_str()},
      {{"--data"}, 2, -1, "", "quintrix: --data needs a folder"},
      {{"--data="}, 2, -1, "", "quintrix: --data needs a folder"},
      {{"--fulscreen"}, 2, -1, "", "quintrix: unknown option '--fulscreen'"},
      {{"game.sav"}, 2, -1, "", "quintrix: unknown option 'game.sav'"},
      {{"--version"}, 0, -1, "", ""},
      {{"--help", "--bogus"}, 0, -1, "", ""},  // help answers before anything is refused
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"quintrix"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The globals outlive each call: without this reset, the 1 left by --fullscreen would show up
    // in a later row that expects -1.
    FullscreenChoice = -1;
    DataDirectory.clear();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(status, c.status) << what;
    EXPECT_EQ(FullscreenChoice, c.fullscreen) << what;
    EXPECT_EQ(DataDirectory, c.data) << what;
    if (*c.said) {
      // Searching back from position 0 matches only at the very start, so more text may follow the
      // expected message, such as the pointer to --help.
      EXPECT_EQ(said.rfind(c.said, 0), 0u) << what << ": " << said;
      EXPECT_NE(said.find("quintrix --help"), std::string::npos) << what;
    } else {
      EXPECT_EQ(said, "") << what;
    }
    // Only --version and --help end with 0; their wording is left open, but something must be
    // printed.
    if (status == 0) {
      EXPECT_NE(out, "") << what;
    }
  }
  // Tests that run later in the same process share these globals.
  FullscreenChoice = -1;
  DataDirectory.clear();
}

}  // namespace
