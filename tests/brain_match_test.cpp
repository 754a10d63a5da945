// The match runner as a tournament manager: its referee's rules, its Elo, its records, and
// whole matches against scripted brains that do what real engines do (chatter, CR LF, answers
// to INFO, late moves).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "match.h"
#include "support/testing.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Each case sets up stones around the empty point 7,7, then asks about a black stone there in two
// ways: as a question that must leave the board alone, and as a real move. Both must give the same
// reason, and an empty text means the move is allowed.
TEST(MatchReferee, RenjuForbidsBlacksOverlineDoubleFourAndDoubleThreeOnly) {
  struct Case {
    const char* what;
    Cells black, white;
    std::string expected;  // at 7,7
  };
  // Fours are counted by the fives they threaten. In the one-line case 7,7 makes 4 _ 6 7 8 _ 10:
  // filling 5 gives 4 to 8 and filling 9 gives 6 to 10, so that is two fours. An open four, 7 to
  // 10 with both ends free, counts as one, so a three beside it is still allowed. A five at 7,7
  // goes before every ban.
  const Case cases[] = {
      {"two open threes", {{8, 7}, {9, 7}, {7, 8}, {7, 9}}, {}, "double three"},
      {"a split three and an open three", {{8, 7}, {10, 7}, {7, 8}, {7, 9}}, {}, "double three"},
      {"a three blocked at one end is none", {{8, 7}, {9, 7}, {7, 8}, {7, 9}}, {{10, 7}}, ""},
      // The row's one way to a straight four is 6,7, which would be a double four itself.
      {"a three whose four would be forbidden is none",
       {{8, 7}, {9, 7}, {7, 8}, {7, 9}, {6, 4}, {6, 6}, {6, 8}, {6, 10}},
       {{11, 7}},
       ""},
      {"two fours", {{8, 7}, {9, 7}, {10, 7}, {7, 8}, {7, 9}, {7, 10}}, {}, "double four"},
      {"two fours in one line", {{4, 7}, {6, 7}, {8, 7}, {10, 7}}, {}, "double four"},
      {"a four and a three", {{8, 7}, {9, 7}, {10, 7}, {7, 8}, {7, 9}}, {{11, 7}}, ""},
      {"an open four and a three", {{8, 7}, {9, 7}, {10, 7}, {7, 8}, {7, 9}}, {}, ""},
      {"six in a row", {{5, 7}, {6, 7}, {8, 7}, {9, 7}, {10, 7}}, {}, "overline"},
      {"a five wins even beside a double four",
       {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 8}, {7, 9}, {7, 10}, {8, 8}, {9, 9}, {10, 10}},
       {},
       ""},
  };
  for (const Case& c : cases) {
    Referee referee(15, 15, RenjuRule);
    // Place needs somewhere to put its verdict, but the verdicts on the stones of the setup do not
    // matter here.
    std::string unused;
    for (const auto& [x, y] : c.black) referee.Place(x, y, 1, unused);
    // White's stones must be down before 7,7 is judged, because they are what closes the end of a
    // three or a four.
    for (const auto& [x, y] : c.white) referee.Place(x, y, 2, unused);
    EXPECT_EQ(referee.ForbiddenForBlack(7, 7), c.expected) << c.what;
    // The point must still be empty after the question, whatever stones were tried on the way to
    // the answer.
    EXPECT_EQ(referee.At(7, 7), 0) << c.what;
    std::string forbidden;
    referee.Place(7, 7, 1, forbidden);
    EXPECT_EQ(forbidden, c.expected) << c.what;
  }
}

TEST(MatchReferee, EachRuleSaysWhatWins) {
  // 7,7 joins a run of four on the left (3-6) and one stone on the right (8), or makes six.
  struct Case {
    int rule, player;
    bool five, six;  // wins with five, with six
  };
  // Six wins for both sides in freestyle, for neither under the exact-five rule, and for White
  // alone under Renju.
  const Case cases[] = {
      {FreestyleRule, 1, true, true},  {FreestyleRule, 2, true, true},
      {ExactFiveRule, 1, true, false}, {ExactFiveRule, 2, true, false},
      {RenjuRule, 1, true, false},     {RenjuRule, 2, true, true},
  };
  for (const Case& c : cases) {
    for (const bool six : {false, true}) {
      Referee referee(15, 15, c.rule);
      std::string forbidden;
      for (int x = six ? 2 : 3; x <= 6; ++x) referee.Place(x, 7, c.player, forbidden);
      const bool wins = referee.Place(7, 7, c.player, forbidden);
      EXPECT_EQ(wins, six ? c.six : c.five) << c.rule << " " << c.player << " " << six;
      // Only Black's six under Renju is called forbidden. Under the exact-five rule a six merely
      // fails to win, so no reason may be given.
      EXPECT_EQ(forbidden, c.rule == RenjuRule && c.player == 1 && six ? "overline" : "");
    }
  }
  // The edge of the board ends a line.
  Referee referee(5, 5, FreestyleRule);
  std::string forbidden;
  // Four stones run down the last column. The next one, at 0,4, lengthens no line of theirs, while
  // 4,4 completes the column from edge to edge and wins with five.
  for (int y = 0; y < 4; ++y) EXPECT_FALSE(referee.Place(4, y, 1, forbidden));
  EXPECT_FALSE(referee.Place(0, 4, 1, forbidden));
  EXPECT_TRUE(referee.Place(4, 4, 1, forbidden));
}

TEST(MatchResult, EloAndItsIntervalFromWinsDrawsAndLosses) {
  struct Case {
    int wins, draws, losses;
    double elo, low, high;
  };
  // A draw counts half. 75-0-25 scores 0.75, and 400 * log10(0.75 / 0.25) is 190.8. The bounds
  // convert the score plus and minus 1.96 standard errors: for 50-0-50 that is 0.5 +- 0.098, or
  // 69.0 either way. Draws lower the spread: 10-20-10 gives 77.4, where 40 even games without a
  // draw would give about 111. With wins only there is no spread to measure, and the finite bound
  // is 400 * log10(100 / 1.96^2) = 566.2.
  const Case cases[] = {
      {50, 0, 50, 0, -69.0, 69.0},
      {75, 0, 25, 190.8, 119.2, 281.5},
      {10, 20, 10, 0, -77.4, 77.4},
      {30, 5, 1, 387.1, 272.4, 659.3},
      {100, 0, 0, INFINITY, 566.2, INFINITY},
      {0, 0, 10, -INFINITY, -INFINITY, -166.2},
  };
  for (const Case& c : cases) {
    const EloEstimate e = EstimateElo(c.wins, c.draws, c.losses);
    for (const auto& [got, expected] :
         {std::pair{e.elo, c.elo}, {e.low, c.low}, {e.high, c.high}}) {
      // The difference of two equal infinities is not a number, so they are compared for equality
      // and not within a tolerance.
      if (std::isinf(expected)) {
        EXPECT_EQ(got, expected) << c.wins << "-" << c.draws << "-" << c.losses;
      } else {
        EXPECT_NEAR(got, expected, 0.1) << c.wins << "-" << c.draws << "-" << c.losses;
      }
    }
  }
  EXPECT_EQ(EloText(190.8), "+191");
  // A negative zero must not show its sign.
  EXPECT_EQ(EloText(-0.0), "+0");
  EXPECT_EQ(EloText(-INFINITY), "-inf");
}

TEST(MatchResult, RecordsAndOpeningsAreWrittenAndReadAsTheFormatsSay) {
  GameRecord game;
  game.width = 30, game.height = 18, game.rule = RenjuRule;
  game.black = "QUINTRIX", game.white = "odd]name";
  // A move is x, y and the milliseconds it took, with x and y counted from 0. SGF writes them as
  // letters, a to z and then A onwards: 15,9 is "pj" and 27,0 is "Ba". The Piskvorky record counts
  // from 1 and keeps the time: 0,17 after 1003 ms is "1,18,1003".
  game.moves = {{15, 9, 0}, {27, 0, 12}, {0, 17, 1003}};
  game.winner = 2;
  game.reason = "forbidden: double three at 0,17";
  // The bracket in White's name is escaped here, since it would otherwise end the property. The
  // Piskvorky record below keeps the name as it is.
  EXPECT_EQ(GameSgf(game),
            "(;FF[4]GM[4]CA[UTF-8]AP[quintrix-brain-match]SZ[30:18]RU[renju]PB[QUINTRIX]"
            "PW[odd\\]name]RE[W+F]C[forbidden: double three at 0,17];B[pj];W[Ba];B[ar])\n");
  EXPECT_EQ(GamePsq(game),
            "Piskvorky 30x18, 11:11, 0\n16,10,0\n28,1,12\n1,18,1003\nQUINTRIX\nodd]name\n");
  // A square board is written with one number, SZ[15], and an empty reason leaves out the comment
  // property.
  game.width = game.height = 15, game.winner = 0, game.reason.clear(), game.moves.clear();
  EXPECT_EQ(GameSgf(game),
            "(;FF[4]GM[4]CA[UTF-8]AP[quintrix-brain-match]SZ[15]RU[renju]PB[QUINTRIX]"
            "PW[odd\\]name]RE[Draw])\n");

  std::vector<std::vector<std::pair<int, int>>> openings;
  std::string problem;
  // One line is one opening. Commas and blanks both separate numbers, "#" starts a comment
  // anywhere in the line, and blank lines and a CR before the line end are skipped.
  ASSERT_TRUE(ParseOpenings("# two\n0,0 1,-1\n\n-1, 0, 1, 1, 2, 2 # three\r\n", openings, problem));
  EXPECT_EQ(openings, (std::vector<Cells>{{{0, 0}, {1, -1}}, {{-1, 0}, {1, 1}, {2, 2}}}));
  for (const auto& [text, why] : std::vector<std::pair<std::string, std::string>>{
           {"0,0 1\n", "line 1: the offsets do not come in pairs"},
           {"\n0,x\n", "line 2: \"x\" is no offset"},
           {"0,99\n", "line 1: \"99\" is no offset"},
           {"# none\n", "no opening in it"}}) {
    openings.clear();
    EXPECT_FALSE(ParseOpenings(text, openings, problem)) << text;
    EXPECT_EQ(problem, why);
  }
}

// A scripted brain: it plays its list of moves in turn, whatever the board, and logs every
// line it is sent. Like many real engines it ends its lines with CR LF, chats before each move
// (a MESSAGE with a CR inside it), and may answer INFO or take its time.
struct Stub {
  // moves is a list of "x,y" separated by blanks. With infoAnswer empty the script stays silent on
  // INFO. delay is what sleep gets before each move, in seconds, and may be empty.
  std::string name = "stub", moves, infoAnswer, delay;
};

// Writes the brain as a shell script and returns its path; its log is that path plus ".log". The
// fields are pasted into single-quoted shell text, and the name and the INFO answer into printf
// formats, so they must hold no single quote, and those two no percent sign. Once the moves run
// out, the script exits instead of answering, which the runner sees as a brain that ended.
std::string WriteStub(const std::string& dir, const std::string& file, const Stub& stub) {
  const std::string path = dir + file;
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before it is made executable and run.
  std::ofstream(path) << "#!/bin/sh\n"
                      << "MOVES='" << stub.moves << "'\nLOG='" << path << ".log'\n"
                      << "CR=$(printf '\\r')\n"
                      << "move() {\n"
                      << (stub.delay.empty() ? "" : "  sleep " + stub.delay + "\n")
                      << "  [ -z \"$MOVES\" ] && exit 0\n"
                      << "  set -- $MOVES; m=$1; shift; MOVES=$*\n"
                      << "  printf 'MESSAGE thinking\\rhard\\r\\nDEBUG x\\n%s\\r\\n' \"$m\"\n"
                      << "}\n"
                      << "while IFS= read -r line; do\n"
                      << "  line=${line%\"$CR\"}\n"
                      << "  printf '%s\\n' \"$line\" >> \"$LOG\"\n"
                      << "  case $line in\n"
                      << "    ABOUT) printf 'name=\"" << stub.name
                      << "\", version=\"1\"\\r\\n' ;;\n"
                      << "    START*|RECTSTART*|RESTART) printf 'OK\\r\\n' ;;\n"
                      << (stub.infoAnswer.empty() ? ""
                                                  : "    INFO*) printf '" + stub.infoAnswer +
                                                        " %s\\r\\n' \"$line\" ;;\n")
                      << "    BOARD) while IFS= read -r l; do l=${l%\"$CR\"}; "
                         "printf '%s\\n' \"$l\" >> \"$LOG\"; [ \"$l\" = DONE ] && break; done; "
                         "move ;;\n"
                      << "    BEGIN|TURN*) move ;;\n"
                      << "    END) exit 0 ;;\n"
                      << "  esac\n"
                      << "done\n";
  chmod(path.c_str(), 0755);
  return path;
}

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct MatchRun {
  int status;
  std::vector<std::string> lines;
};

// The arguments follow the program's name as they are, so callers put their paths in single quotes
// and add "2>&1" when they want the error output among the lines.
MatchRun RunMatch(const std::string& arguments) {
  std::string output;
  MatchRun run{RunCommand("'" + GameFile("quintrix-brain-match") + "' " + arguments, &output), {}};
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

// Black plays 0,0 to 4,0 and wins with its fifth stone; White's row 5 comes a stone short.
constexpr const char* BlackFive = "0,0 1,0 2,0 3,0 4,0";
constexpr const char* WhiteFour = "0,5 1,5 2,5 3,5 4,5";

// Runs four matches: Black under our name or a foreign one, on a square board and on an oblong
// one. Black's five stones and White's four make the nine moves expected each time.
TEST(BrainMatch, PlaysAnEngineThatChatsAndAnswersInfoWithoutAFoul) {
  const std::string dir = TemporaryDirectory();
  for (const bool ours : {false, true}) {
    for (const char* size : {"width 15 height 15", "width 15 height 10"}) {
      SCOPED_TRACE(std::string(size) + (ours ? ", ours" : ", foreign"));
      // The foreign brain answers every INFO with UNKNOWN, and its opponent with ERROR. Neither
      // answer may be taken for a move or counted as a foul.
      Stub black{ours ? "QUINTRIX stub" : "stub", BlackFive, ours ? "" : "UNKNOWN", ""};
      const std::string one = WriteStub(dir, "one", black);
      const std::string two = WriteStub(dir, "two", {"other", WhiteFour, "ERROR", ""});
      // The script only appends to its log, and the checks below look at how the log begins, so
      // the last round's log has to go.
      std::filesystem::remove(one + ".log");
      const MatchRun run =
          RunMatch("games 1 timeout 2000 brain1 '" + one + "' brain2 '" + two + "' " + size);
      ASSERT_EQ(run.status, 0);
      // A match of one game prints five lines: the game, the totals, one line for each brain, and
      // the score.
      ASSERT_EQ(run.lines.size(), 5u);
      EXPECT_EQ(run.lines[0], "game 1 first 1 winner 1 moves 9");
      EXPECT_NE(run.lines[1].find("fouls 0 (on time 0), forbidden moves 0"), std::string::npos);
      EXPECT_EQ(run.lines[2].rfind(
                    ours ? "brain 1 QUINTRIX stub: moves 5," : "brain 1 stub: moves 5,", 0),
                0u);
      // One win out of one game is a full score, for which the Elo difference is infinite.
      EXPECT_EQ(run.lines[4].rfind("score brain 1 1.0 of 1 (100.0 %), Elo difference +inf", 0), 0u);
      const std::string log = ReadText(one + ".log");
      // Square boards start with START, others with RECTSTART; our own keys go to ours alone.
      EXPECT_EQ(
          log.rfind(std::string("ABOUT\n") +
                        (std::string(size).back() == '5' ? "START 15\n" : "RECTSTART 15,10\n") +
                        "INFO timeout_turn 2000\n",
                    0),
          0u)
          << log;
      EXPECT_EQ(log.find("quintrix_") != std::string::npos, ours) << log;
      // No rule was given on the command line, so the brain must be told rule 0.
      EXPECT_NE(log.find("INFO rule 0\n"), std::string::npos);
      EXPECT_NE(log.find("BEGIN\n"), std::string::npos);
    }
  }
}

TEST(BrainMatch, ABrainThatSendsNoLineEndIsAFoulBeforeItFillsTheMemory) {
  const std::string dir = TemporaryDirectory();
  // The script takes the first line sent to it and then becomes tr, which passes on endless zero
  // bytes with never a line end among them.
  std::ofstream(dir + "flood") << "#!/bin/sh\nread line\nexec tr -d '\\n' < /dev/zero\n";
  chmod((dir + "flood").c_str(), 0755);
  // Only the second brain is named; the first is the runner's own choice. The flood comes in
  // answer to ABOUT, so the game is lost before a move is made.
  const MatchRun run = RunMatch("games 1 width 15 height 15 brain2 '" + dir + "flood'");
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines[0],
            "game 1 first 1 winner 1 moves 0 foul 2: ABOUT: a line longer than 1 MiB");
}

TEST(BrainMatch, ALateAnswerWithinTheHangLimitIsNoFoulAndOneBeyondItLosesOnTime) {
  const std::string dir = TemporaryDirectory();
  const std::string slow = WriteStub(dir, "slow", {"stub", BlackFive, "", "0.3"});
  const std::string fast = WriteStub(dir, "fast", {"other", WhiteFour, "", ""});
  const std::string brains = " brain1 '" + slow + "' brain2 '" + fast + "'";
  // Each of Black's five moves takes about 300 ms: over the timeout of 100, but far inside the
  // further 5000 that hang allows. All five count as late and none as a foul.
  MatchRun run = RunMatch("games 1 width 15 height 15 timeout 100 hang 5000" + brains);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[0], "game 1 first 1 winner 1 moves 9");
  EXPECT_NE(run.lines[2].find(" 5 late"), std::string::npos) << run.lines[2];
  EXPECT_NE(run.lines[3].find(" 0 late"), std::string::npos) << run.lines[3];
  // The hang time is added to the timeout: 100 + 50 = 150 ms, which the 300 ms of sleep overrun at
  // the very first move.
  run = RunMatch("games 1 width 15 height 15 timeout 100 hang 50" + brains);
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[0],
            "game 1 first 1 winner 2 moves 0 foul 1: BEGIN: lost on time: no answer within 150 ms");
  EXPECT_NE(run.lines[1].find("fouls 1 (on time 1)"), std::string::npos) << run.lines[1];
}

TEST(BrainMatch, OpeningsArePlayedTwiceWithTheColoursSwappedAndEveryGameIsRecorded) {
  const std::string dir = TemporaryDirectory();
  // Game 1: one is Black, wins with row 0; game 2: two is Black, wins with row 6.
  const std::string one =
      WriteStub(dir, "one", {"one", "0,0 1,0 2,0 3,0 4,0 0,1 1,1 2,1 3,1", "", ""});
  // The scripts run on from one game to the next, so each list holds both games in a row. Here the
  // first four moves are White's in game 1 and the last five are Black's in game 2. The two
  // opening stones plus nine moves make 11.
  const std::string two =
      WriteStub(dir, "two", {"two", "0,5 1,5 2,5 3,5 0,6 1,6 2,6 3,6 4,6", "", ""});
  std::ofstream(dir + "openings.txt") << "# the centre and its right\n0,0 1,0\n";
  std::filesystem::create_directory(dir + "psq");
  const MatchRun run =
      RunMatch("width 15 height 15 openings '" + dir + "openings.txt' brain1 '" + one +
               "' brain2 '" + two + "' sgf '" + dir + "games.sgf' psq '" + dir + "psq'");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 6u);
  EXPECT_EQ(run.lines[0], "game 1 first 1 winner 1 moves 11 opening 1");
  EXPECT_EQ(run.lines[1], "game 2 first 2 winner 2 moves 11 opening 1");
  // Each brain first sees the position as a BOARD, its own stones 1.
  const std::string log = ReadText(one + ".log");
  // The offsets 0,0 and 1,0 count from the centre 7,7 of a 15 by 15 board, so the stones are on
  // 7,7 and 8,7.
  EXPECT_NE(log.find("BOARD\n7,7,1\n8,7,2\nDONE\n"), std::string::npos) << log;
  // In game 2 this brain is White. It gets its first BOARD after Black's 0,6, and the owners of
  // the opening stones are swapped.
  EXPECT_NE(log.find("BOARD\n7,7,2\n8,7,1\n0,6,2\nDONE\n"), std::string::npos) << log;
  const std::string sgf = ReadText(dir + "games.sgf");
  EXPECT_EQ(sgf.rfind("(;FF[4]GM[4]CA[UTF-8]AP[quintrix-brain-match]SZ[15]RU[freestyle]PB[one]"
                      "PW[two]RE[B+];B[hh];W[ih];B[aa]",
                      0),
            0u)
      << sgf;
  EXPECT_NE(sgf.find(")\n(;FF[4]GM[4]CA[UTF-8]AP[quintrix-brain-match]SZ[15]RU[freestyle]PB[two]"
                     "PW[one]RE[B+];B[hh];W[ih];B[ag]"),
            std::string::npos)
      << sgf;
  EXPECT_EQ(
      ReadText(dir + "psq/game-0002.psq").rfind("Piskvorky 15x15, 11:11, 0\n8,8,0\n9,8,0\n1,7,", 0),
      0u);
  EXPECT_TRUE(std::filesystem::exists(dir + "psq/game-0001.psq"));
  // An opening that does not fit the board is refused before any game.
  std::ofstream(dir + "far.txt") << "0,0 9,0\n";
  // The offset 9,0 means 16,7, and the last column is 14. The complaint goes to the error output,
  // hence the "2>&1", and the status is 2, not the 1 that follows a foul.
  const MatchRun far = RunMatch("width 15 height 15 openings '" + dir + "far.txt' brain1 '" + one +
                                "' brain2 '" + two + "' 2>&1");
  EXPECT_EQ(far.status, 2);
  ASSERT_FALSE(far.lines.empty());
  EXPECT_EQ(far.lines[0], "quintrix-brain-match: opening 1 of " + dir +
                              "far.txt cannot be played on this board: its stone 2");
}

TEST(BrainMatch, WorkersInParallelPlayTheGamesOfOneAndPrintThemInOrder) {
  const std::string dir = TemporaryDirectory();
  std::ofstream(dir + "openings.txt") << "0,0\n1,1 0,0 -1,1\n0,0 2,2\n";
  std::string sgf;
  std::vector<std::string> games;
  // The run with one job comes first and supplies the games and the record that the runs with two
  // and three jobs must repeat exactly.
  for (const char* jobs : {"1", "2", "3"}) {
    SCOPED_TRACE(jobs);
    const MatchRun run = RunMatch(std::string("width 15 height 15 jobs ") + jobs + " openings '" +
                                  dir + "openings.txt' sgf '" + dir + "games.sgf'");
    EXPECT_EQ(run.status, 0);
    // Three openings, each played with both colours, give six games; the totals, two brain lines
    // and the score make ten lines.
    ASSERT_EQ(run.lines.size(), 10u);
    // Only the six games and the totals are compared between runs. The brain lines count late
    // answers, which depend on the machine's speed.
    const std::vector<std::string> played(run.lines.begin(), run.lines.begin() + 7);
    EXPECT_EQ(run.lines[5].rfind("game 6 first 2 winner ", 0), 0u);
    EXPECT_NE(run.lines[6].find(" fouls 0 "), std::string::npos);
    if (games.empty()) {
      games = played, sgf = ReadText(dir + "games.sgf");
      continue;
    }
    EXPECT_EQ(played, games);
    // Every run writes to the same path, so this also shows that the record is replaced and not
    // added to.
    EXPECT_EQ(ReadText(dir + "games.sgf"), sgf);
  }
}

TEST(BrainMatch, UnderRenjuAForbiddenMoveLosesTheGameForBlack) {
  const std::string dir = TemporaryDirectory();
  // Black to move at the centre, 7,7, makes two open threes.
  std::ofstream(dir + "openings.txt") << "1,0 -7,-7 2,0 -7,7 0,1 7,-7 0,2 7,7\n";
  // The opening gives Black 8,7 9,7 7,8 and 7,9 and puts White's four stones in the corners, out
  // of the way. Black's one scripted move is therefore the ninth stone.
  const std::string one = WriteStub(dir, "one", {"one", "7,7", "", ""});
  const std::string two = WriteStub(dir, "two", {"two", "0,1", "", ""});
  // Under rule 4 that ninth stone loses at once. Under rule 1 it stands, White answers 0,1 as the
  // tenth, and Black's script, out of moves, exits: the loss is then a foul and not a forbidden
  // move.
  for (const auto& [rule, expected] : std::vector<std::pair<std::string, std::string>>{
           {"4", "game 1 first 1 winner 2 moves 9 opening 1 forbidden 1: double three at 7,7"},
           {"1", "game 1 first 1 winner 2 moves 10 opening 1 foul 1: TURN 0,1: the brain ended"}}) {
    const MatchRun run = RunMatch("games 1 width 15 height 15 rule " + rule + " openings '" + dir +
                                  "openings.txt' brain1 '" + one + "' brain2 '" + two + "'");
    ASSERT_FALSE(run.lines.empty()) << rule;
    EXPECT_EQ(run.lines[0], expected);
  }
}

}  // namespace
