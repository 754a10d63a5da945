// The analyser program: a position on its input, every cell's score, fives and chance out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/testing.h"

namespace {

struct Result {
  int status;
  std::vector<std::string> lines;
  std::string errors;
};

Result Analyse(const std::string& input) {
  const std::string dir = TemporaryDirectory();
  std::ofstream(dir + "in.txt") << input;
  const std::string command = "'" + GameFile("quintrix-analyse") + "' < '" + dir + "in.txt' > '" +
                              dir + "out.txt' 2> '" + dir + "err.txt'";
  Result result{RunCommand(command), {}, {}};
  std::ifstream out(dir + "out.txt");
  for (std::string line; std::getline(out, line);) result.lines.push_back(line);
  std::stringstream errors;
  errors << std::ifstream(dir + "err.txt").rdbuf();
  result.errors = errors.str();
  return result;
}

std::string Rows(const std::vector<std::string>& marked) {
  std::string text;
  for (int r = 0; r < 18; ++r)
    text += (r < static_cast<int>(marked.size()) ? marked[r] : std::string(30, '8')) + "\n";
  return text;
}

class Analyser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(GameFile("quintrix-analyse"))) GTEST_SKIP() << "not built";
  }
};

TEST_F(Analyser, PrintsEveryCellThenFivesAndChance) {
  const std::string five = "0111110" + std::string(23, '0');
  const std::string twos = "0000222200" + std::string(20, '0');
  const std::string free(30, '8');
  const Result r = Analyse("# a five for player 1\n\nmoves 9\ndensity 0\n" +
                           Rows({free, free, free, free, five, twos}));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 540u + 3);
  // Column by column, each from the top; a lone cell scores five one-stone stretches per
  // direction for each player.
  EXPECT_EQ(r.lines[522], "30 1 8 40");
  EXPECT_EQ(r.lines[523], "30 2 8 40");
  EXPECT_EQ(r.lines[0].substr(0, 6), "1 1 8 ");
  EXPECT_EQ(r.lines[4].substr(0, 6), "1 5 0 ");
  EXPECT_EQ(r.lines[22].substr(0, 6), "2 5 1 ");
  EXPECT_EQ(r.lines[23].substr(0, 6), "2 6 0 ");
  EXPECT_EQ(r.lines[24].substr(0, 6), "2 7 8 ");
  EXPECT_EQ(r.lines[539], "30 18 8 40");
  EXPECT_EQ(r.lines[540], "five 1 1");
  EXPECT_EQ(r.lines[541], "five 2 0");
  EXPECT_EQ(r.lines[542].substr(0, 9), "chance 0.");
  EXPECT_EQ(r.lines[542].size(), std::string("chance 0.000000").size());
}

TEST_F(Analyser, SettingsChangeTheScores) {
  // Player 2 to move next to player 1's three: weights and strategy act on the counts.
  const std::string row = "0111000" + std::string(23, '8');
  auto score = [&](const std::string& settings) {
    const Result r = Analyse(settings + "density 0\n" + Rows({row}));
    EXPECT_EQ(r.status, 0) << r.errors;
    return r.lines.size() > 72 ? r.lines[72] : std::string();  // cell (5, 1)
  };
  const std::string balanced = score("strategy 0\nplayer 2\n");
  EXPECT_EQ(balanced, score("player 2\nweights 0 0\n"));
  EXPECT_EQ(score("player 2\nstrategy 1\n"), score("weights +1 -1\nplayer 2\n"));
  EXPECT_NE(score("player 2\nstrategy 1\n"), balanced);
}

TEST_F(Analyser, TheMasterNamesItsMoveItsEvaluationAndItsLine) {
  // Player 1 has four in a row, open at both ends: the master wins at once, and says so.
  const std::string four = "8011110" + std::string(23, '8');
  const Result r = Analyse("master 5000\n" + Rows({four}));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 540u + 4);
  const std::string& master = r.lines.back();
  int column = 0, row = 0, eval = 0;
  ASSERT_EQ(std::sscanf(master.c_str(), "master %d %d eval %d", &column, &row, &eval), 3) << master;
  EXPECT_TRUE(row == 1 && (column == 2 || column == 7)) << master;
  EXPECT_GT(eval, 29000) << master;
  EXPECT_NE(master.find(" pv " + std::to_string(column) + ",1"), std::string::npos) << master;
}

TEST_F(Analyser, BadInputNamesTheLineAndExitsWith2) {
  const std::string ok = Rows({});
  struct Case {
    std::string input, message;
  } cases[] = {
      {"player 3\n" + ok, "line 1:"},
      {"\n# fine\nstrategy -1\n" + ok, "line 3:"},
      {"weights 1\n" + ok, "line 1:"},
      {"moves 541\n" + ok, "line 1:"},
      {"master 0\n" + ok, "line 1:"},
      {"colour 4\n" + ok, "line 1:"},
      {ok + std::string(30, '0') + "\n", "line 19:"},
      {std::string(29, '0') + "\n", "line 1:"},
      {std::string(29, '0') + "9\n", "line 1:"},
      {std::string(31, '0') + "\n", "line 1:"},
      {Rows({}).substr(0, 31 * 17), "line 18:"},
      {"", "line 1:"},
  };
  for (const auto& c : cases) {
    const Result r = Analyse(c.input);
    EXPECT_EQ(r.status, 2) << c.input;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_TRUE(r.lines.empty());
  }
}

}  // namespace
