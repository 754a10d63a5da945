// The command line: what each option sets, and the answers that end the program at once.
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/working_dir.h"

namespace {

TEST(CommandLine, OptionsSetTheRunAndWrongOnesAreRefused) {
  const struct {
    std::vector<const char*> args;
    int status;  // -1: the game starts
    int fullscreen;
    const char* data;
    const char* said;  // on standard error
  } cases[] = {
      {{}, -1, -1, "", ""},
      {{"--fullscreen"}, -1, 1, "", ""},
      {{"--fullscreen", "--windowed"}, -1, 0, "", ""},  // the last one counts
      {{"--data", "/games/q"}, -1, -1, "/games/q/", ""},
      {{"--data=/games/q/", "--windowed"}, -1, 0, "/games/q/", ""},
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
      EXPECT_EQ(said.rfind(c.said, 0), 0u) << what << ": " << said;
      EXPECT_NE(said.find("quintrix --help"), std::string::npos) << what;
    } else {
      EXPECT_EQ(said, "") << what;
    }
    if (status == 0) {
      EXPECT_NE(out, "") << what;
    }
  }
  FullscreenChoice = -1;
  DataDirectory.clear();
}

}  // namespace
