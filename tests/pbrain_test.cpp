// pbrain-quintrix and pbrain-quintrix-master as a board program or match runner meets them: a
// process on pipes, and whole games of two such processes refereed by quintrix-brain-match.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

std::string Match(const std::string& arguments) {
  return "'" + GameFile("quintrix-brain-match") + "' " + arguments;
}

// Both programs answer every command alike; ABOUT tells which is which.
class Pbrain : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(GameFile(GetParam()))) GTEST_SKIP() << "not built";
  }
  std::string Name() const { return GetParam(); }
  std::string Brain() const { return "'" + GameFile(GetParam()) + "'"; }
  std::string AboutStart() const {
    return std::string("name=\"QUINTRIX ") +
           (GetParam() == "pbrain-quintrix-master" ? "master" : "classic") + "\"";
  }
};

class BrainMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(GameFile("pbrain-quintrix"))) GTEST_SKIP() << "not built";
  }
};

TEST_P(Pbrain, AnswersAScriptWithMixedLineEndsAndEndsOnEnd) {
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
  EXPECT_EQ(answers[0].rfind(AboutStart(), 0), 0u) << answers[0];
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
TEST_P(Pbrain, AnswersHelpAndVersionAndRefusesOtherOptions) {
  struct Case {
    std::string arguments;
    int status;
    std::vector<std::string> firstLines;
  };
  const Case cases[] = {
      {"--help", 0, {"Usage: " + Name() + " [OPTION]"}},
      {"-h", 0, {"Usage: " + Name() + " [OPTION]"}},
      {"--version", 0, {Name() + " " QUINTRIX_VERSION}},
      {"--version --bogus", 0, {Name() + " " QUINTRIX_VERSION}},
      {"--bogus",
       2,
       {Name() + ": unknown option '--bogus'", "Try '" + Name() + " --help' for the options."}},
      {"15", 2, {Name() + ": unknown option '15'"}},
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

// The brain as a child process on two pipes, for a conversation line by line.
class BrainProcess {
 public:
  BrainProcess(const std::string& path, bool nonBlockingInput) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    if (nonBlockingInput) fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK);
    child_ = fork();
    if (child_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execl(path.c_str(), path.c_str(), nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toBrain_ = in[1];
    fromBrain_ = out[0];
    previous_ = std::signal(SIGPIPE, SIG_IGN);  // a brain that left must not end the test
  }
  ~BrainProcess() { Wait(); }
  bool Started() const { return child_ > 0; }
  bool Say(const std::string& text) {
    return write(toBrain_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  std::string Line() {
    std::string line;
    for (char ch = 0; read(fromBrain_, &ch, 1) == 1 && ch != '\n';) line += ch;
    return line;
  }
  // The next line that is neither MESSAGE nor DEBUG.
  std::string Answer() {
    for (;;) {
      const std::string line = Line();
      if (line.rfind("MESSAGE ", 0) != 0 && line.rfind("DEBUG ", 0) != 0) return line;
    }
  }
  // Closes the pipes and waits for the brain's end: its status.
  int Wait() {
    if (child_ <= 0) return -1;
    close(toBrain_);
    close(fromBrain_);
    std::signal(SIGPIPE, previous_);
    int status = -1;
    waitpid(child_, &status, 0);
    child_ = -1;
    return status;
  }

 private:
  pid_t child_ = -1;
  int toBrain_ = -1, fromBrain_ = -1;
  void (*previous_)(int) = SIG_DFL;
};

TEST_P(Pbrain, WaitsOnAPipeThatDoesNotBlockAndSaysWhenItCannotRead) {
  // Some managers hand the brain a pipe set not to block; finding it empty is not its end.
  BrainProcess brain(GameFile(GetParam()), true);
  ASSERT_TRUE(brain.Started());
  EXPECT_TRUE(brain.Say("START 15\n"));
  EXPECT_EQ(brain.Line(), "OK");
  usleep(100000);  // the brain finds the pipe empty meanwhile
  EXPECT_TRUE(brain.Say("ABOUT\nEND\n"));
  EXPECT_EQ(brain.Line().rfind(AboutStart(), 0), 0u);
  const int status = brain.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // No input at all to read is a failure, not the end of a session.
  const Outcome closed = RunProgram("sh -c \"exec " + Brain() + " <&-\"", "");
  EXPECT_EQ(closed.status, 1);
  ASSERT_EQ(closed.lines.size(), 1u);
  EXPECT_EQ(closed.lines[0], Name() + ": cannot read the commands: Bad file descriptor");
}

// A YXSTOP while the brain thinks gets its move at once, long before the turn's time is up; it
// is no command to answer of its own, and the session goes on.
TEST_P(Pbrain, AYxstopGetsTheMoveAtOnce) {
  BrainProcess brain(GameFile(GetParam()), false);
  ASSERT_TRUE(brain.Started());
  EXPECT_TRUE(brain.Say("START 15\nINFO timeout_turn 60000\nINFO timeout_match 0\n"));
  EXPECT_EQ(brain.Line(), "OK");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(brain.Say("TURN 7,7\n"));
  usleep(100000);  // the master is thinking by now
  EXPECT_TRUE(brain.Say("YXSTOP\nABOUT\n"));
  const std::string move = brain.Answer();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int x = -1, y = -1;
  EXPECT_EQ(std::sscanf(move.c_str(), "%d,%d", &x, &y), 2) << move;
  // Unstopped, the master would think for half a minute.
  EXPECT_LT(seconds, 15) << move;
  EXPECT_EQ(brain.Answer().rfind(AboutStart(), 0), 0u);
  EXPECT_TRUE(brain.Say("END\n"));
  const int status = brain.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(BrainMatch, TwoBrainsPlayWholeGamesWithoutAFoul) {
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

TEST_F(BrainMatch, TheMatchRunnerCatchesABrainThatDoesNotAnswerMoves) {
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

INSTANTIATE_TEST_SUITE_P(BothPrograms, Pbrain,
                         ::testing::Values("pbrain-quintrix", "pbrain-quintrix-master"),
                         [](const auto& info) {
                           return std::string(info.param == "pbrain-quintrix" ? "Classic"
                                                                              : "Master");
                         });

}  // namespace
