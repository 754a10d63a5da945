// The computer player behind the brain protocol: every command, its errors, the line ends, and
// whole games that must be the game's own. The master level answers every command as the
// classic does; the tests that do not concern the classic's own moves run on both.
#include "ai/brain_protocol.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/quiet_game.h"
#include "core/board.h"
#include "platform/pc/clock.h"
#include "settings/options.h"

namespace {

using Lines = std::vector<std::string>;

// The level the sessions below start at. The master is held to a few hundred nodes a move and a
// small table: quick, and the same move every time.
BrainLevel Level = BrainLevel::Classic;

std::string Prelude() {
  return Level == BrainLevel::Master ? "INFO max_node 100\nINFO max_memory 2000000\n" : "";
}

std::string About() {
  return std::string("name=\"QUINTRIX ") + (Level == BrainLevel::Master ? "master" : "classic") +
         "\", version=\"" QUINTRIX_VERSION
         "\", author=\"The Quintrix Team\", country=\"unknown\", "
         "www=\"www.quintrix.example\", email=\"team@quintrix.example\"";
}

class BothLevels : public ::testing::TestWithParam<BrainLevel> {
 protected:
  void SetUp() override { Level = GetParam(); }
  void TearDown() override { Level = BrainLevel::Classic; }
};

std::string LevelName(const ::testing::TestParamInfo<BrainLevel>& info) {
  return info.param == BrainLevel::Master ? "Master" : "Classic";
}

bool IsChatter(const std::string& line) {
  return line.rfind("MESSAGE ", 0) == 0 || line.rfind("DEBUG ", 0) == 0;
}

// The replies to a whole input from a fresh session, without MESSAGE and DEBUG lines.
Lines Session(const std::string& input, int seed = 1) {
  BrainReset(Level);
  Randomize(static_cast<float>(seed));
  Lines replies, answers;
  BrainFeed(Prelude() + input, replies);
  BrainFeedEnd(replies);
  for (const std::string& line : replies) {
    if (!IsChatter(line)) answers.push_back(line);
  }
  return answers;
}

// The replies to the next input of the running session, without MESSAGE and DEBUG lines.
Lines More(const std::string& input) {
  Lines replies, answers;
  BrainFeed(input, replies);
  for (const std::string& line : replies) {
    if (!IsChatter(line)) answers.push_back(line);
  }
  return answers;
}

bool ParseMove(const std::string& text, int& x, int& y) {
  return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2 &&
         text == std::to_string(x) + "," + std::to_string(y);
}

std::string Error(const Lines& lines) {
  return lines.size() == 1 && lines[0].rfind("ERROR ", 0) == 0 ? "ERROR" : "not one ERROR";
}

TEST_P(BothLevels, RefusesWhatItCannotPlayAndSaysWhy) {
  struct Case {
    std::string input;
    Lines expected;
    std::optional<Lines> master = std::nullopt;  // where the master's answer differs
  };
  const Case cases[] = {
      {"BEGIN\n", {"ERROR no board yet: START comes first"}},
      {"TURN 1,1\n", {"ERROR no board yet: START comes first"}},
      {"TAKEBACK 1,1\n", {"ERROR no board yet: START comes first"}},
      {"RESTART\n", {"ERROR no board yet: START comes first"}},
      // A board before START is refused once; its lines are passed over up to DONE.
      {"BOARD\n1,1,1\nDONE\n", {"ERROR no board yet: START comes first"}},
      {"START 4\n", {"ERROR boards from 5 to 30 columns and rows are played, not 4x4"}},
      {"START 31\n", {"ERROR boards from 5 to 30 columns and rows are played, not 31x31"}},
      {"RECTSTART 30,4\n", {"ERROR boards from 5 to 30 columns and rows are played, not 30x4"}},
      {"START\n", {"ERROR START takes the board's size, not \"\""}},
      {"START -15\n", {"ERROR START takes the board's size, not \"-15\""}},
      {"START 15x\n", {"ERROR START takes the board's size, not \"15x\""}},
      {"START 99999999999999999999\n",
       {"ERROR START takes the board's size, not \"99999999999999999999\""}},
      {"RECTSTART 20\n", {"ERROR RECTSTART takes WIDTH,HEIGHT, not \"20\""}},
      {"RECTSTART 20,20,1\n", {"ERROR RECTSTART takes WIDTH,HEIGHT, not \"20,20,1\""}},
      {"START 15\nSTART 5\nSTART 30\nRECTSTART 30,18\nrectstart 7 , 9\n",
       {"OK", "OK", "OK", "OK", "OK"}},
      {"START 15\nTURN 15,0\n", {"OK", "ERROR 15,0 is off the 15x15 board"}},
      {"START 15\nTURN 0,15\n", {"OK", "ERROR 0,15 is off the 15x15 board"}},
      {"START 15\nTURN -1,0\n", {"OK", "ERROR TURN takes a cell X,Y, not \"-1,0\""}},
      {"START 15\nTURN 7\n", {"OK", "ERROR TURN takes a cell X,Y, not \"7\""}},
      {"START 15\nTURN 7,7,7\n", {"OK", "ERROR TURN takes a cell X,Y, not \"7,7,7\""}},
      {"START 15\nTURN a,b\n", {"OK", "ERROR TURN takes a cell X,Y, not \"a,b\""}},
      {"START 15\nTAKEBACK 3,3\n", {"OK", "ERROR 3,3 holds no stone"}},
      {"START 15\nBEGIN now\n", {"OK", "ERROR BEGIN takes no arguments"}},
      {"PLAY 1,1\nfoo\n", {"UNKNOWN command PLAY", "UNKNOWN command foo"}},
      // Quoted input keeps to printable characters and a few dozen of them.
      {"\x01\x1b[2J\xff x\n", {"UNKNOWN command ??[2J?"}},
      {"START " + std::string(50, '7') + "\n",
       {"ERROR START takes the board's size, not \"" + std::string(40, '7') + "...\""}},
      {"\n  \n\t\n", {}},
      {std::string(5000, 'x') + "\nABOUT\n",
       {"ERROR a line longer than 4096 characters is not read", About()}},
  };
  for (const Case& c : cases) {
    const Lines& expected = Level == BrainLevel::Master && c.master ? *c.master : c.expected;
    EXPECT_EQ(Session(c.input), expected) << c.input;
  }
}

// INFO is never answered, not even when it is wrong: a manager reads no reply to it and would
// take a stale one for the answer to its next command. A MESSAGE says what is wrong.
TEST_P(BothLevels, InfoIsNeverAnsweredAndItsProblemsAreOneMessageEach) {
  struct Case {
    std::string input;
    std::string message;                               // empty: none
    std::optional<std::string> master = std::nullopt;  // where the master's message differs
  };
  const std::string masterRules =
      " is not played: rules 0 (five or more), 1 (exactly five) and "
      "4 (renju) are";
  const Case cases[] = {
      {"INFO timeout_turn 5000\nINFO timeout_match 0\nINFO max_memory 83886080\n"
       "INFO time_left -20\nINFO game_type 3\nINFO rule 0\nINFO folder /tmp/x y\n"
       "INFO evaluate 3,4\nINFO some_new_key 1\nINFO quintrix_iq 0\nINFO quintrix_strategy 1\n"
       "INFO quintrix_density 0\nINFO quintrix_seed 16777216\nINFO\nINFO max_node 1000\n"
       "INFO max_depth 40\nINFO thread_num 4\nINFO max_memory 0\nINFO quintrix_level "
       "classic\nINFO quintrix_level MASTER\n",
       ""},
      {"INFO timeout_turn -1\n",
       "INFO timeout_turn takes a whole number from 0 to 9223372036854775807, not \"-1\""},
      {"INFO game_type 4\n", "INFO game_type takes a whole number from 0 to 3, not \"4\""},
      {"INFO rule x\n", "INFO rule takes a whole number from 0 to 2147483647, not \"x\""},
      {"INFO rule 1\n", "rule 1 is not played: only rule 0, five or more in a row wins", ""},
      {"INFO rule 4\n", "rule 4 is not played: only rule 0, five or more in a row wins", ""},
      {"INFO rule 2\n", "rule 2 is not played: only rule 0, five or more in a row wins",
       "rule 2" + masterRules},
      {"INFO max_depth 41\n", "INFO max_depth takes a whole number from 0 to 40, not \"41\""},
      {"INFO max_node -1\n",
       "INFO max_node takes a whole number from 0 to 9223372036854775807, not \"-1\""},
      {"INFO thread_num x\n",
       "INFO thread_num takes a whole number from 0 to 2147483647, not \"x\""},
      {"INFO quintrix_level expert\n",
       "INFO quintrix_level takes classic or master, not \"expert\""},
      {"INFO quintrix_iq 101\n",
       "INFO quintrix_iq takes a whole number from 0 to 100, not \"101\""},
      {"INFO quintrix_strategy\n",
       "INFO quintrix_strategy takes a whole number from 0 to 2, not \"\""},
      {"INFO quintrix_density 2\n",
       "INFO quintrix_density takes a whole number from 0 to 1, not \"2\""},
      {"INFO quintrix_seed \x1b[2J\n",
       "INFO quintrix_seed takes a whole number from 0 to 16777216, not \"?[2J\""},
  };
  for (const Case& c : cases) {
    const std::string& message = Level == BrainLevel::Master && c.master ? *c.master : c.message;
    for (const std::string& before : {std::string(), std::string("START 15\n")}) {
      BrainReset(Level);
      Lines replies;
      BrainFeed(before + c.input, replies);
      if (!before.empty()) {
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies[0], "OK");
        replies.erase(replies.begin());
      }
      EXPECT_EQ(replies, message.empty() ? Lines{} : Lines{"MESSAGE " + message}) << c.input;
    }
  }
}

// A rule the computer cannot play is refused where the manager waits for an answer, once for
// each command, and no move is made; back at rule 0 the game goes on from where it stood.
TEST_P(BothLevels, AnUnplayableRuleRefusesEveryMoveUntilRuleZero) {
  const std::vector<std::string> rules = Level == BrainLevel::Master
                                             ? std::vector<std::string>{"2", "3", "8"}
                                             : std::vector<std::string>{"1", "2", "4"};
  for (const std::string& rule : rules) {
    const std::string refused =
        "ERROR rule " + rule +
        (Level == BrainLevel::Master
             ? " is not played: rules 0 (five or more), 1 (exactly five) and 4 (renju) are"
             : " is not played: only rule 0, five or more in a row wins");
    EXPECT_EQ(Session("START 15\nTURN 7,7\nINFO rule " + rule + "\n").size(), 2u);
    EXPECT_EQ(More("BEGIN\n"), Lines{refused}) << rule;
    EXPECT_EQ(More("TURN 3,3\n"), Lines{refused}) << rule;
    EXPECT_EQ(More("BOARD\n1,1,1\n2,2,2\nDONE\n"), Lines{refused}) << rule;
    // The rule may also come before the board.
    EXPECT_EQ(Session("INFO rule " + rule + "\nSTART 15\nBEGIN\n"), (Lines{"OK", refused}));
    // The refused TURN put no stone down: 3,3 is free once rule 0 is back.
    Lines r = Session("START 15\nINFO rule " + rule + "\nTURN 3,3\nINFO rule 0\nTURN 3,3\n");
    ASSERT_EQ(r.size(), 3u) << rule;
    EXPECT_EQ(r[1], refused);
    int x = 0, y = 0;
    EXPECT_TRUE(ParseMove(r[2], x, y)) << r[2];
  }
}

// A BOARD is taken as a whole or not at all: one ERROR and no move for any bad line or for a
// position no game can reach, and the game stays as it was.
TEST_P(BothLevels, ABoardThatCannotBeTakenGetsOneErrorAndNoMove) {
  struct Case {
    std::string stones;
    std::string error;  // empty: a move
  };
  const Case cases[] = {
      {"", ""},
      {"7,7,2\n", ""},
      {"7,7,1\n7,8,2\n", ""},
      {"7,7,1\n", "1 own stones and 0 of the opponent's cannot arise with the computer to move"},
      {"7,7,1\n7,8,1\n7,9,2\n",
       "2 own stones and 1 of the opponent's cannot arise with the computer to move"},
      {"7,7,2\n7,8,2\n",
       "0 own stones and 2 of the opponent's cannot arise with the computer to move"},
      {"7,7,1\n1,1\n7,8,2\n", "a BOARD line is X,Y,F or DONE, not \"1,1\""},
      {"7,7,1\n7,8,3\n7,8,2\n", "a stone is 1 (own) or 2 (opponent's), not 3"},
      {"15,0,2\n", "15,0 is off the 15x15 board"},
      {"7,7,2\n7,7,1\n7,8,2\n", "7,7 is taken already"},
      // The first bad line is named, the others counted.
      {"7,7,5\n99,1,1\nx\n7,7,2\n",
       "a stone is 1 (own) or 2 (opponent's), not 5 (and 2 more bad lines)"},
  };
  for (const Case& c : cases) {
    const Lines r = Session("START 15\nTURN 0,0\n");
    ASSERT_EQ(r.size(), 2u);
    const Lines answer = More("BOARD\n" + c.stones + "DONE\n");
    ASSERT_EQ(answer.size(), 1u) << c.stones;
    if (c.error.empty()) {
      int x = 0, y = 0;
      EXPECT_TRUE(ParseMove(answer[0], x, y)) << c.stones << answer[0];
      continue;
    }
    EXPECT_EQ(answer[0], "ERROR " + c.error + ": the BOARD is not taken") << c.stones;
    // The game before the BOARD goes on: its two stones are there, the BOARD's are not.
    EXPECT_EQ(More("TURN 0,0\n"), Lines{"ERROR 0,0 is taken already"}) << c.stones;
    EXPECT_EQ(More("TAKEBACK " + r[1] + "\n"), Lines{"OK"}) << c.stones;
    EXPECT_EQ(More("TAKEBACK 7,8\n"), Lines{"ERROR 7,8 holds no stone"}) << c.stones;
  }
}

TEST_P(BothLevels, EveryLineEndAndAnyChunkingGiveTheSameSession) {
  const Lines script = {"START 15",     "INFO quintrix_seed 7",
                        "TURN 7,7",     "TURN 8,8",
                        "TAKEBACK 8,8", "TURN 6,6",
                        "ABOUT",        "BOARD",
                        "3,3,2",        "4,4,1",
                        "DONE",         "RESTART",
                        "BEGIN"};
  std::string lf, crlf, cr;
  for (const std::string& line : script)
    lf += line + "\n", crlf += line + "\r\n", cr += line + "\r";
  const Lines expected = Session(lf);
  ASSERT_EQ(expected.size(), 9u);
  EXPECT_EQ(Session(crlf), expected);
  EXPECT_EQ(Session(cr), expected);
  // Fed a byte at a time, a CR LF split between two reads is still one line end.
  BrainReset(Level);
  Randomize(1);
  Lines bytewise;
  for (const char ch : Prelude() + crlf) {
    for (const std::string& line : More(std::string(1, ch))) bytewise.push_back(line);
  }
  EXPECT_EQ(bytewise, expected);
  // The last line may come without a line end when the input closes.
  Lines lastWithoutEnd = Session(lf.substr(0, lf.size() - 1));
  EXPECT_EQ(lastWithoutEnd, expected);
}

TEST_P(BothLevels, EndStopsTheSession) {
  BrainReset(Level);
  Lines replies;
  EXPECT_FALSE(BrainFeed("START 15\nEND\nABOUT\n", replies));
  EXPECT_EQ(replies, Lines{"OK"});
  EXPECT_FALSE(BrainFeed("ABOUT\n", replies));
  BrainFeedEnd(replies);
  EXPECT_EQ(replies, Lines{"OK"});
  // END inside a BOARD ends too.
  BrainReset(Level);
  EXPECT_FALSE(BrainFeed("START 15\nBOARD\n1,1,1\nEND\nDONE\n", replies));
}

TEST_P(BothLevels, ACommandInsideABoardDropsTheUnfinishedBoardAndIsCarriedOut) {
  const std::string dropped = " before DONE: the unfinished BOARD is not taken";
  EXPECT_EQ(Session("START 15\nBOARD\n1,1,1\nrestart\n"),
            (Lines{"OK", "ERROR RESTART" + dropped, "OK"}));
  // A board refused for want of a START is refused once.
  EXPECT_EQ(Session("BOARD\n1,1,1\nSTART 15\n"),
            (Lines{"ERROR no board yet: START comes first", "OK"}));
  Lines r = Session("START 15\nTURN 7,7\nBOARD\n3,3,2\nTURN 4,4\n");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2], "ERROR TURN" + dropped);
  int x = 0, y = 0;
  ASSERT_TRUE(ParseMove(r[1], x, y)) << r[1];
  ASSERT_TRUE(ParseMove(r[3], x, y)) << r[3];
  // The game before the BOARD went on; the unfinished board's stone never came.
  EXPECT_EQ(More("TAKEBACK 3,3\n"), Lines{"ERROR 3,3 holds no stone"});
  for (const std::string& taken : {std::string("7,7"), std::string("4,4"), r[1], r[3]}) {
    EXPECT_EQ(Error(More("TURN " + taken + "\n")), "ERROR") << taken;
  }
  // A new BOARD inside a BOARD starts the board afresh.
  r = More("BOARD\n0,0,1\nBOARD\n0,0,2\n1,0,2\n2,0,2\n3,0,2\n0,5,1\n1,5,1\n2,5,1\nDONE\n");
  EXPECT_EQ(r, (Lines{"ERROR BOARD" + dropped, "4,0"}));
}

TEST_P(BothLevels, TurnTakebackAndRestartKeepTheBoardRight) {
  Lines r = Session("START 5\nTURN 2,2\n");
  ASSERT_EQ(r.size(), 2u);
  int x = 0, y = 0;
  ASSERT_TRUE(ParseMove(r[1], x, y));
  EXPECT_NE(r[1], "2,2");
  EXPECT_EQ(Error(More("TURN " + r[1] + "\n")), "ERROR");  // the brain's own stone
  EXPECT_EQ(More("TAKEBACK " + r[1] + "\n"), Lines{"OK"});
  EXPECT_EQ(More("TAKEBACK 2,2\n"), Lines{"OK"});
  EXPECT_EQ(Error(More("TAKEBACK 2,2\n")), "ERROR");
  // Both stones are gone: the freed cells can be played again.
  r = More("TURN 2,2\n");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(ParseMove(r[0], x, y)) << r[0];
  EXPECT_EQ(More("RESTART\n"), Lines{"OK"});
  r = More("BEGIN\n");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(ParseMove(r[0], x, y)) << r[0];
}

// The brain plays on a field of its own: the game's field, move and settings stay as they were.
TEST_P(BothLevels, TheGamesFieldAndSettingsAreLeftAlone) {
  ClearBoard();
  MoveCount = 0, MoveColumn = MoveRow = 0, CurrentPlayer = 1;
  ComputerIQ = 30, Strategy = 0, SpecialDensity = 0;
  const Lines r = Session("START 7\nINFO quintrix_iq 90\nBEGIN\nTURN 0,0\n");
  ASSERT_EQ(r.size(), 3u);
  int x = 0, y = 0;
  ASSERT_TRUE(ParseMove(r[2], x, y)) << r[2];
  EXPECT_EQ(BrainField().Columns(), 7);
  EXPECT_EQ(BrainField()(x + 1, y + 1), 1);
  EXPECT_EQ(BrainField()(1, 1), 2);
  EXPECT_EQ(GameField.FreeCellCount(), MaxMoves);
  EXPECT_EQ(MoveCount + MoveColumn + MoveRow, 0);
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_EQ(ComputerIQ + Strategy + SpecialDensity, 30);
}

TEST_P(BothLevels, AFullBoardIsAnErrorAndTheLastFreeCellIsPlayed) {
  // 5 x 5 in stripes of two, no five anywhere, 0,0 free.
  std::string board = "START 5\nBOARD\n";
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      if (x == 0 && y == 0) continue;
      board += std::to_string(x) + "," + std::to_string(y) + "," +
               std::to_string((x / 2 + y) % 2 + 1) + "\n";
    }
  }
  EXPECT_EQ(Session(board + "DONE\n"), (Lines{"OK", "0,0"}));
  EXPECT_EQ(More("TURN 0,0\n"), Lines{"ERROR 0,0 is taken already"});
  EXPECT_EQ(More("BOARD\n0,0,2\n" + board.substr(board.find("BOARD\n") + 6) + "DONE\n"),
            Lines{"ERROR no free cell is left on the board"});
}

// Every stone as the game knows it: the brain plays each move of a game from the position
// alone (BOARD), as the player to move; one seed must give the game the game plays itself.
std::vector<std::pair<int, int>> BrainGameByBoards(int seed, const std::string& settings) {
  Lines r =
      Session("RECTSTART 30,18\nINFO quintrix_seed " + std::to_string(seed) + "\n" + settings);
  EXPECT_EQ(r, Lines{"OK"});
  std::vector<std::pair<int, int>> moves;
  static Field field;
  field.Clear();
  for (int n = 0; n < MaxMoves; ++n) {
    std::string command = "BOARD\n";
    for (size_t i = 0; i < moves.size(); ++i) {
      const bool own = i % 2 == static_cast<size_t>(n % 2);
      command += std::to_string(moves[i].first) + "," + std::to_string(moves[i].second) + "," +
                 (own ? "1" : "2") + "\n";
    }
    r = More(command + "DONE\n");
    int x = 0, y = 0;
    if (r.size() != 1 || !ParseMove(r[0], x, y)) {
      ADD_FAILURE() << "move " << n + 1 << ": " << (r.empty() ? "" : r[0]);
      break;
    }
    moves.emplace_back(x, y);
    field.Set(x + 1, y + 1, static_cast<int16_t>(n % 2 + 1));
    if (field.FiveThrough(x + 1, y + 1)) break;
  }
  return moves;
}

TEST(BrainProtocol, OnTheGamesFieldItPlaysTheGamesOwnGame) {
  struct Case {
    int seed;
    ComputerSettings settings;
    std::string info;
  };
  const Case cases[] = {
      {1, {}, ""},
      {5, {}, ""},
      {3, {70, 1, 0}, "INFO quintrix_iq 70\nINFO quintrix_strategy 1\nINFO quintrix_density 0\n"},
      {9, {100, 0, 1}, "INFO quintrix_strategy 0\n"},
  };
  for (const Case& c : cases) {
    Randomize(static_cast<float>(c.seed));
    static QuietGame played;
    PlayQuietGame(c.settings, c.settings, played);
    std::vector<std::pair<int, int>> game;
    for (int n = 1; n <= played.moveCount; ++n) {
      game.emplace_back(played.moves(n, 1) - 1, played.moves(n, 2) - 1);
    }
    EXPECT_EQ(BrainGameByBoards(c.seed, c.info), game) << "seed " << c.seed;
  }
}

// The brain against a scripted opponent that plays a random free cell: every answer is a free
// cell of the board, and the game ends with the first five.
TEST_P(BothLevels, WholeGamesAgainstAScriptedOpponentEndWithAFive) {
  const std::pair<int, int> sizes[] = {{15, 15}, {20, 20}, {30, 18}, {30, 30}, {5, 30}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    std::mt19937 opponent(42);
    static Field field;
    field.SetSize(width, height);
    EXPECT_EQ(Session("RECTSTART " + std::to_string(width) + "," + std::to_string(height) + "\n"),
              Lines{"OK"});
    int winner = 0;
    std::string command = "BEGIN\n";
    for (int move = 0; move < width * height && winner == 0; move += 2) {
      const Lines r = More(command);
      int x = 0, y = 0;
      ASSERT_EQ(r.size(), 1u);
      ASSERT_TRUE(ParseMove(r[0], x, y)) << r[0];
      ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << r[0];
      ASSERT_TRUE(field.IsLegalMove(x + 1, y + 1)) << r[0];
      field.Set(x + 1, y + 1, 1);
      if (field.FiveThrough(x + 1, y + 1)) {
        winner = 1;
        break;
      }
      std::vector<int> free;
      for (int i = 0; i < width * height; ++i) {
        if (field.IsLegalMove(i % width + 1, i / width + 1)) free.push_back(i);
      }
      ASSERT_FALSE(free.empty());
      const int pick = free[opponent() % free.size()];
      field.Set(pick % width + 1, pick / width + 1, 2);
      if (field.FiveThrough(pick % width + 1, pick / width + 1)) winner = 2;
      command = "TURN " + std::to_string(pick % width) + "," + std::to_string(pick / width) + "\n";
    }
    EXPECT_EQ(winner, 1);
  }
}

// Thousands of commands drawn at random, good and bad, against a board kept beside the brain:
// every command gets the replies it should, and every move names a free cell of the board.
TEST_P(BothLevels, RandomSessionsNeverCrashAndNeverPlayAWrongMove) {
  constexpr int MostColumns = 30, MostRows = 30;
  std::mt19937 random(2024);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int width = 0, height = 0, rule = 0;
  std::map<std::pair<int, int>, int> stones;  // 1 the brain's, 2 the opponent's
  auto onBoard = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
  // The master plays exactly five and renju too.
  auto playable = [&]() {
    return rule == 0 || (Level == BrainLevel::Master && (rule == 1 || rule == 4));
  };
  auto cell = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  const char* ends[] = {"\n", "\r\n", "\r"};
  BrainReset(Level);
  Randomize(5);
  More(Prelude());
  for (int step = 0; step < 3000; ++step) {
    std::vector<std::string> lines;
    // What the replies must be: the number of ERROR lines, and whether a move (or, on a full
    // board, an ERROR in its place) comes last.
    int errors = 0;
    bool move = false, ok = false, unknown = false;
    const bool board = width > 0;
    switch (below(10)) {
      case 0: {
        const int w = 3 + below(30), h = below(2) ? w : 3 + below(30);
        lines.push_back(w == h && below(2) ? "START " + std::to_string(w)
                                           : "RECTSTART " + cell(w, h));
        if (w >= 5 && h >= 5 && w <= MostColumns && h <= MostRows) {
          width = w, height = h, ok = true;
          stones.clear();
        } else {
          errors = 1;
        }
        break;
      }
      case 1:
      case 2:
      case 3: {
        const int x = below(width + 2) - 1, y = below(height + 2) - 1;
        lines.push_back(below(20) ? "TURN " + cell(x, y) : "TURN " + std::to_string(x));
        if (!board || !playable() || lines[0].find(',') == std::string::npos || !onBoard(x, y) ||
            stones.count({x, y})) {
          errors = 1;
        } else {
          stones[{x, y}] = 2;
          move = true;
        }
        break;
      }
      case 4:
        lines.push_back("BEGIN");
        move = board && playable();
        errors = move ? 0 : 1;
        break;
      case 5: {
        int x = below(width + 1), y = below(height + 1);
        if (!stones.empty() && below(4)) {
          auto it = stones.begin();
          std::advance(it, below(static_cast<int>(stones.size())));
          x = it->first.first, y = it->first.second;
        }
        lines.push_back("TAKEBACK " + cell(x, y));
        if (board && stones.erase({x, y})) {
          ok = true;
        } else {
          errors = 1;
        }
        break;
      }
      case 6: {
        // The stones alternate from the brain's or the opponent's, so that the counts fit about
        // half of the time; now and then a stone is of the wrong player or a bad line.
        lines.push_back("BOARD");
        std::map<std::pair<int, int>, int> read;
        bool bad = false;
        const int count = board ? below(width * height + 1) : below(3);
        const int first = 1 + below(2);
        int counts[3] = {0, 0, 0};
        for (int i = 0; i < count; ++i) {
          const int x = below(width + 2) - 1, y = below(height + 2) - 1;
          const int f = below(40) == 0 ? 3 : below(40) == 0 ? 1 + below(2) : (first + i) % 2 + 1;
          lines.push_back(cell(x, y) + "," + std::to_string(f));
          if (!onBoard(x, y) || f == 3 || read.count({x, y})) {
            bad = true;
          } else {
            read[{x, y}] = f;
            ++counts[f];
          }
        }
        lines.push_back("DONE");
        const bool fits = counts[1] == counts[2] || counts[1] + 1 == counts[2];
        if (board && !bad && fits && playable()) {
          stones = read;
          move = true;
        } else {
          errors = 1;
        }
        break;
      }
      case 7: {
        const char* keys[] = {"timeout_turn",      "time_left",        "rule",   "quintrix_iq",
                              "quintrix_strategy", "quintrix_density", "folder", "whatever"};
        const std::string key = keys[below(8)];
        const int value = key == "rule" && below(3) ? 0 : below(5) - 1;
        lines.push_back("INFO " + key + " " + std::to_string(value));
        if (key == "rule" && value >= 0) rule = value;
        break;
      }
      case 8: {
        std::string junk = "x";
        for (int n = below(below(10) ? 40 : 5000); n > 0; --n) {
          const char ch = static_cast<char>(below(256));
          if (ch != '\r' && ch != '\n') junk += ch;
        }
        lines.push_back(junk);
        unknown = true;
        break;
      }
      default:
        lines.push_back("RESTART");
        if (board) {
          stones.clear();
          ok = true;
        } else {
          errors = 1;
        }
        break;
    }

    std::string bytes;
    for (const std::string& line : lines) bytes += line + ends[below(3)];
    Lines replies;
    for (size_t at = 0; at < bytes.size();) {
      const size_t length = 1 + static_cast<size_t>(below(64));
      for (const std::string& r : More(bytes.substr(at, length))) replies.push_back(r);
      at += length;
    }
    const std::string context = "step " + std::to_string(step) + ": " + lines[0].substr(0, 40);
    size_t next = 0;
    if (unknown) {
      ASSERT_EQ(replies.size(), 1u) << context;
      EXPECT_TRUE(replies[0].rfind("UNKNOWN ", 0) == 0 || replies[0].rfind("ERROR ", 0) == 0)
          << context;
      continue;
    }
    const size_t expected = static_cast<size_t>(errors) + (move || ok ? 1 : 0);
    ASSERT_EQ(replies.size(), expected) << context << " -> " << (replies.empty() ? "" : replies[0]);
    for (; next < static_cast<size_t>(errors); ++next) {
      EXPECT_EQ(replies[next].rfind("ERROR ", 0), 0u) << context << " -> " << replies[next];
    }
    if (ok) {
      EXPECT_EQ(replies[next], "OK") << context;
    }
    if (!move) continue;
    if (stones.size() == static_cast<size_t>(width * height)) {
      EXPECT_EQ(replies[next], "ERROR no free cell is left on the board") << context;
      continue;
    }
    int x = 0, y = 0;
    ASSERT_TRUE(ParseMove(replies[next], x, y)) << context << " -> " << replies[next];
    ASSERT_TRUE(onBoard(x, y)) << context << " -> " << replies[next];
    ASSERT_EQ(stones.count({x, y}), 0u) << context << " -> " << replies[next];
    stones[{x, y}] = 1;
  }
}

// The manager's rule reaches the master: six in a row wins in freestyle only, and is a forbidden
// overline for Black in renju.
TEST(BrainProtocol, TheMasterPlaysTheRuleItIsGiven) {
  Level = BrainLevel::Master;
  const std::string board =
      "START 15\nBOARD\n0,0,1\n1,0,1\n2,0,1\n4,0,1\n5,0,1\n0,9,2\n3,9,2\n6,9,2\n9,9,2\n"
      "12,9,2\nDONE\n";
  EXPECT_EQ(Session("INFO rule 0\n" + board), (Lines{"OK", "3,0"}));
  for (const char* rule : {"1", "4"}) {
    const Lines r = Session(std::string("INFO rule ") + rule + "\n" + board);
    ASSERT_EQ(r.size(), 2u) << rule;
    int x = 0, y = 0;
    EXPECT_TRUE(ParseMove(r[1], x, y)) << rule << ": " << r[1];
    EXPECT_NE(r[1], "3,0") << rule;
  }
  Level = BrainLevel::Classic;
}

INSTANTIATE_TEST_SUITE_P(BrainProtocol, BothLevels,
                         ::testing::Values(BrainLevel::Classic, BrainLevel::Master), LevelName);

}  // namespace
