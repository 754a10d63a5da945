// pbrain-quintrix as a board program or match runner meets it: a process on pipes, and whole
// games of two such processes refereed by quintrix-brain-match.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/testing.h"

namespace {

struct Outcome {
  int status;
  std::vector<std::string> lines;
};

// Runs a command line with the input on its standard input; its output, line by line.
Outcome RunProgram(const std::string& command, const std::string& input) {
  const std::string dir = TemporaryDirectory();
  std::ofstream(dir + "in.txt", std::ios::binary) << input;
  Outcome run{RunCommand(command + " < '" + dir + "in.txt' > '" + dir + "out.txt' 2>&1"), {}};
  std::ifstream out(dir + "out.txt", std::ios::binary);
  for (std::string line; std::getline(out, line);) run.lines.push_back(line);
  return run;
}

std::string Brain() {
  return "'" + GameFile("pbrain-quintrix") + "'";
}

std::string Match(const std::string& arguments) {
  return "'" + GameFile("quintrix-brain-match") + "' " + arguments;
}

class Pbrain : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(GameFile("pbrain-quintrix"))) GTEST_SKIP() << "not built";
  }
};

TEST_F(Pbrain, AnswersAScriptWithMixedLineEndsAndEndsOnEnd) {
  const Outcome run = RunProgram(Brain(),
                                 "ABOUT\r\nINFO quintrix_seed 3\rSTART 15\nTURN 7,7\r\nTURN 7,7\r"
                                 "WHAT\nEND\r\nABOUT\r\n");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> answers;
  for (const std::string& line : run.lines) {
    EXPECT_TRUE(line.empty() || line.back() != '\r') << line;
    if (line.rfind("MESSAGE ", 0) != 0 && line.rfind("DEBUG ", 0) != 0) answers.push_back(line);
  }
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(answers[0].rfind("name=\"QUINTRIX\"", 0), 0u) << answers[0];
  EXPECT_EQ(answers[1], "OK");
  int x = -1, y = -1;
  EXPECT_EQ(std::sscanf(answers[2].c_str(), "%d,%d", &x, &y), 2) << answers[2];
  EXPECT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15 && (x != 7 || y != 7)) << answers[2];
  EXPECT_EQ(answers[3], "ERROR 7,7 is taken already");
  EXPECT_EQ(answers[4], "UNKNOWN command WHAT");
  // A MESSAGE says what the chosen cell is worth.
  EXPECT_NE(run.lines.size(), answers.size());
}

// Asked from a terminal, the brain answers as the game does, and never starts the protocol.
TEST_F(Pbrain, AnswersHelpAndVersionAndRefusesOtherOptions) {
  struct Case {
    std::string arguments;
    int status;
    std::vector<std::string> firstLines;
  };
  const Case cases[] = {
      {"--help", 0, {"Usage: pbrain-quintrix [OPTION]"}},
      {"-h", 0, {"Usage: pbrain-quintrix [OPTION]"}},
      {"--version", 0, {"pbrain-quintrix " QUINTRIX_VERSION}},
      {"--version --bogus", 0, {"pbrain-quintrix " QUINTRIX_VERSION}},
      {"--bogus",
       2,
       {"pbrain-quintrix: unknown option '--bogus'",
        "Try 'pbrain-quintrix --help' for the options."}},
      {"15", 2, {"pbrain-quintrix: unknown option '15'"}},
  };
  for (const Case& c : cases) {
    // Protocol input waiting on stdin is not read: the brain ends before it.
    const Outcome run = RunProgram(Brain() + " " + c.arguments, "ABOUT\n");
    EXPECT_EQ(run.status, c.status) << c.arguments;
    ASSERT_GE(run.lines.size(), c.firstLines.size()) << c.arguments;
    for (size_t i = 0; i < c.firstLines.size(); ++i) EXPECT_EQ(run.lines[i], c.firstLines[i]);
    for (const std::string& line : run.lines) EXPECT_EQ(line.find("name="), std::string::npos);
  }
  // ABOUT tells the same version as --version and the package: the project's, in full.
  const Outcome about = RunProgram(Brain(), "ABOUT\n");
  ASSERT_EQ(about.lines.size(), 1u);
  EXPECT_NE(about.lines[0].find(", version=\"" QUINTRIX_VERSION "\","), std::string::npos);
}

TEST_F(Pbrain, WaitsOnAPipeThatDoesNotBlockAndSaysWhenItCannotRead) {
  // Some managers hand the brain a pipe set not to block; finding it empty is not its end.
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK);
  const std::string path = GameFile("pbrain-quintrix");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    execl(path.c_str(), path.c_str(), nullptr);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  auto say = [&](const std::string& text) {
    return write(in[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
  };
  auto answer = [&]() {
    std::string line;
    for (char ch = 0; read(out[0], &ch, 1) == 1 && ch != '\n';) line += ch;
    return line;
  };
  const auto previous = std::signal(SIGPIPE, SIG_IGN);  // a brain that left must not end the test
  EXPECT_TRUE(say("START 15\n"));
  EXPECT_EQ(answer(), "OK");
  usleep(100000);  // the brain finds the pipe empty meanwhile
  EXPECT_TRUE(say("ABOUT\nEND\n"));
  EXPECT_EQ(answer().rfind("name=\"QUINTRIX\"", 0), 0u);
  std::signal(SIGPIPE, previous);
  close(in[1]);
  close(out[0]);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // No input at all to read is a failure, not the end of a session.
  const Outcome closed = RunProgram("sh -c \"exec " + Brain() + " <&-\"", "");
  EXPECT_EQ(closed.status, 1);
  ASSERT_EQ(closed.lines.size(), 1u);
  EXPECT_EQ(closed.lines[0], "pbrain-quintrix: cannot read the commands: Bad file descriptor");
}

TEST_F(Pbrain, TwoBrainsPlayWholeGamesWithoutAFoul) {
  // The match runner plays each game to a five or a full board and checks every answer: on the
  // board, free, in time.
  const struct {
    const char* size;
    int cells;
  } boards[] = {
      {"width 15 height 15", 225}, {"width 20 height 20", 400}, {"width 30 height 18", 540}};
  for (const auto& [size, cells] : boards) {
    const Outcome run = RunProgram(Match(std::string("games 2 timeout 20000 ") + size), "");
    ASSERT_EQ(run.status, 0) << size;
    ASSERT_EQ(run.lines.size(), 6u);  // the games, the result, each brain's times, the score
    for (int game = 0; game < 2; ++game) {
      std::istringstream words(run.lines[game]);
      std::string g, first, winner, moves;
      int n = 0, f = 0, w = 0, m = 0;
      words >> g >> n >> first >> f >> winner >> w >> moves >> m;
      EXPECT_EQ(n, game + 1);
      EXPECT_EQ(f, game + 1);  // the brains take turns to begin
      // The winner made the last move (the first player's moves are the odd ones); a draw
      // fills the board.
      if (w == 0) {
        EXPECT_EQ(m, cells) << run.lines[game];
      } else {
        EXPECT_EQ(w == f, m % 2 == 1) << run.lines[game];
      }
      EXPECT_TRUE(words.eof()) << run.lines[game];
    }
    EXPECT_NE(run.lines[2].find("fouls 0"), std::string::npos) << run.lines[2];
  }
}

TEST_F(Pbrain, TheMatchRunnerCatchesABrainThatDoesNotAnswerMoves) {
  // cat repeats every command: START is not answered with OK, BEGIN not with a move.
  const Outcome run =
      RunProgram(Match("games 2 width 15 height 15 timeout 2000 brain2 /bin/cat"), "");
  EXPECT_EQ(run.status, 1);
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0].rfind("game 1 first 1 winner 1 moves 0 foul 2: START: answered ", 0), 0u)
      << run.lines[0];
  EXPECT_EQ(run.lines[1].rfind("game 2 first 2 winner 1 moves 0 foul 2: START: answered ", 0), 0u)
      << run.lines[1];
}

}  // namespace
