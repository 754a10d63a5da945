// The master level's engine: its board against a rebuild, its threat search, renju's forbidden
// moves and its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "ai/master/master.h"
#include "ai/master/search_board.h"

namespace {

using master::SearchBoard;

// Small tables keep the tests quick; the search needs no more for its few thousand nodes.
constexpr size_t kTable = size_t{1} << 18;

struct Stone {
  int x, y, player;
};

// Everything the board keeps about its cells must be what a board cleared and filled in
// another order has.
void ExpectSameAsRebuild(const SearchBoard& board, SearchBoard& fresh, const std::string& where) {
  fresh.Clear();
  std::vector<int> cells = board.Moves();
  std::sort(cells.begin(), cells.end());
  for (int cell : cells) fresh.Make(cell, board.Stone(cell));
  ASSERT_EQ(board.Hash(), fresh.Hash()) << where;
  ASSERT_EQ(board.ValueSum(1), fresh.ValueSum(1)) << where;
  ASSERT_EQ(board.ValueSum(2), fresh.ValueSum(2)) << where;
  for (int y = 0; y < board.height(); ++y) {
    for (int x = 0; x < board.width(); ++x) {
      const int cell = board.Cell(x, y);
      ASSERT_EQ(board.Stone(cell), fresh.Stone(cell)) << where;
      ASSERT_EQ(board.Neighbours(cell), fresh.Neighbours(cell)) << where;
      if (board.Stone(cell) != 0) continue;
      for (int color = 1; color <= 2; ++color) {
        for (int d = 0; d < 4; ++d)
          ASSERT_EQ(board.LinePattern(cell, d, color), fresh.LinePattern(cell, d, color))
              << where << " cell " << x << "," << y;
        ASSERT_EQ(board.Class(cell, color), fresh.Class(cell, color)) << where;
        ASSERT_EQ(board.Value(cell, color), fresh.Value(cell, color)) << where;
      }
      ASSERT_EQ(board.NeedsRenjuCheck(cell), fresh.NeedsRenjuCheck(cell)) << where;
    }
  }
}

TEST(MasterBoard, MakeAndUnmakeKeepWhatARebuildHas) {
  struct Case {
    int width, height;
    MasterRule rule;
  };
  const Case cases[] = {{15, 15, MasterRule::Freestyle},
                        {7, 12, MasterRule::ExactFive},
                        {15, 15, MasterRule::Renju},
                        {30, 5, MasterRule::Freestyle}};
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SearchBoard board(c.width, c.height, c.rule), fresh(c.width, c.height, c.rule);
    const uint64_t empty_hash = board.Hash();
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " rule " +
                             std::to_string(static_cast<int>(c.rule));
    for (int game = 0; game < 3; ++game) {
      // Stones near each other, as in a game, so that the lines fill with real patterns.
      const int stones = c.width * c.height / 3;
      for (int n = 0; n < stones; ++n) {
        int cell;
        do {
          cell = board.Cell(static_cast<int>(random() % c.width),
                            static_cast<int>(random() % c.height));
        } while (board.Stone(cell) != 0 || (n > 0 && random() % 4 != 0 && !board.Neighbours(cell)));
        board.Make(cell, n % 2 + 1);
        if (n % 9 == 0) ExpectSameAsRebuild(board, fresh, name + " after " + std::to_string(n));
      }
      ExpectSameAsRebuild(board, fresh, name + " full");
      // Taking back half of the stones.
      for (int n = 0; n < stones / 2; ++n) board.Unmake();
      ExpectSameAsRebuild(board, fresh, name + " half taken back");
      while (board.StoneCount()) board.Unmake();
      ExpectSameAsRebuild(board, fresh, name + " all taken back");
      EXPECT_EQ(board.Hash(), empty_hash);
    }
  }
}

// Place leaves the other player to move: the last stone decides who moves.
void PlaceStones(MasterEngine& engine, const std::vector<Stone>& stones) {
  for (const Stone& s : stones) ASSERT_TRUE(engine.Place(s.x, s.y, s.player));
}

// Plays a forced line out: each attacking move but the last makes a four, each defence is the
// only cell that stops it, and the end is a five or a four that cannot be stopped.
void ExpectWinningFourLine(MasterEngine& engine, const std::vector<MasterMove>& line) {
  const int attacker = engine.ToMove();
  ASSERT_FALSE(line.empty());
  for (size_t i = 0; i < line.size(); ++i) {
    ASSERT_TRUE(engine.Play(line[i].x, line[i].y)) << "move " << i;
    if (engine.Winner()) {
      EXPECT_EQ(engine.Winner(), attacker);
      EXPECT_EQ(i + 1, line.size());
      return;
    }
  }
  // The last move left fours the other cannot both stop: every answer leaves a five.
  int answers = 0;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      if (!engine.Play(x, y)) continue;
      ++answers;
      MasterLimits one;
      one.max_depth = 1;
      const MasterResult r = engine.Think(one);
      EXPECT_EQ(r.eval, MasterWinScore - 1) << "answer " << x << "," << y;
      engine.Undo();
    }
  }
  EXPECT_GT(answers, 0);
}

TEST(MasterThreats, FindsWinsByFoursAndPlaysThemOut) {
  const std::vector<std::vector<Stone>> positions = {
      // A four and a three at once: 8,7 makes both.
      {{5, 7, 1},
       {6, 7, 1},
       {7, 7, 1},
       {4, 7, 2},
       {8, 5, 1},
       {8, 6, 1},
       {1, 1, 2},
       {1, 13, 2},
       {13, 1, 2},
       {13, 13, 2}},
      // Two fours to play in turn before the four and three.
      {{5, 5, 1},
       {6, 5, 1},
       {7, 5, 1},
       {4, 5, 2},
       {8, 7, 1},
       {8, 8, 1},
       {8, 9, 2},
       {6, 6, 1},
       {7, 6, 1},
       {1, 1, 2},
       {1, 13, 2},
       {13, 1, 2},
       {13, 13, 2},
       {12, 7, 2}},
  };
  // Chains of eleven and nineteen plies from games of the master, given as the games' moves.
  const std::vector<std::vector<MasterMove>> games = {
      {{9, 9}, {7, 9},  {5, 7}, {8, 7},  {7, 7}, {8, 8}, {8, 6}, {9, 5}, {9, 7}, {10, 8},
       {9, 8}, {9, 10}, {5, 9}, {4, 10}, {5, 6}, {5, 8}, {6, 6}, {7, 6}, {6, 7}, {4, 8},
       {4, 7}, {3, 7},  {6, 5}, {6, 8},  {7, 8}, {3, 8}, {2, 8}, {4, 5}},
      {{9, 7},  {5, 7},  {7, 8},  {5, 8},  {5, 9}, {7, 6}, {6, 7},  {8, 9},  {4, 8},
       {6, 10}, {6, 9},  {8, 7},  {8, 6},  {6, 5}, {9, 8}, {10, 8}, {4, 9},  {3, 9},
       {4, 10}, {4, 11}, {3, 11}, {2, 12}, {9, 5}, {9, 9}, {9, 4},  {9, 6},  {7, 4},
       {5, 4},  {4, 3},  {10, 4}, {4, 6},  {4, 7}, {5, 5}, {10, 9}, {11, 9}, {10, 10},
       {10, 7}, {8, 10}, {7, 7},  {6, 8},  {11, 7}},
  };
  const size_t count = positions.size() + games.size();
  for (size_t p = 0; p < count; ++p) {
    SCOPED_TRACE("position " + std::to_string(p));
    MasterEngine engine(15, 15, MasterRule::Freestyle, kTable);
    if (p < positions.size()) {
      PlaceStones(engine, positions[p]);
    } else {
      for (const MasterMove& m : games[p - positions.size()]) ASSERT_TRUE(engine.Play(m.x, m.y));
    }
    MasterLimits limits;
    limits.max_nodes = 20000;
    const MasterResult r = engine.Think(limits);
    EXPECT_GT(r.eval, MasterWinThreshold);
    EXPECT_NE(r.eval, MasterThreatWin);
    ASSERT_FALSE(r.pv.empty());
    EXPECT_EQ(r.pv[0], (MasterMove{r.x, r.y}));
    if (p >= positions.size()) {
      EXPECT_GE(r.pv.size(), 6u);
    }
    ExpectWinningFourLine(engine, r.pv);
  }
}

// Wins that need threes: the master says so at once and then wins against its own defence.
TEST(MasterThreats, FindsWinsByThreesAndFoursAndWinsThem) {
  const std::vector<std::vector<Stone>> positions = {
      // Two twos that cross: 7,7 makes two flex threes.
      {{5, 7, 1},
       {6, 7, 1},
       {7, 5, 1},
       {7, 6, 1},
       {12, 12, 1},
       {1, 1, 2},
       {13, 1, 2},
       {1, 13, 2},
       {13, 13, 2},
       {12, 2, 2}},
      // A three that makes a four and a three next: 9,7 then 9,8 or 8,8.
      {{7, 7, 1},
       {8, 7, 1},
       {9, 9, 1},
       {9, 10, 1},
       {7, 10, 1},
       {12, 12, 1},
       {1, 1, 2},
       {13, 1, 2},
       {1, 13, 2},
       {13, 13, 2},
       {6, 7, 2},
       {2, 6, 2}},
  };
  for (size_t p = 0; p < positions.size(); ++p) {
    SCOPED_TRACE("position " + std::to_string(p));
    MasterEngine engine(15, 15, MasterRule::Freestyle, kTable);
    PlaceStones(engine, positions[p]);
    ASSERT_EQ(engine.ToMove(), 1);
    MasterLimits limits;
    limits.max_nodes = 20000;
    EXPECT_EQ(engine.Think(limits).eval, MasterThreatWin);
    while (!engine.Winner() && engine.StoneCount() < 60) {
      const MasterResult r = engine.Think(limits);
      ASSERT_TRUE(engine.Play(r.x, r.y));
    }
    EXPECT_EQ(engine.Winner(), 1);
  }
}

TEST(MasterThreats, StopsTheOthersWinByFours) {
  // White threatens the four and three at 8,7; black, to move, has nothing faster.
  MasterEngine engine(15, 15, MasterRule::Freestyle, kTable);
  PlaceStones(engine, {{4, 7, 1},
                       {1, 1, 1},
                       {1, 13, 1},
                       {13, 1, 1},
                       {13, 13, 1},
                       {12, 12, 1},
                       {5, 7, 2},
                       {6, 7, 2},
                       {7, 7, 2},
                       {8, 5, 2},
                       {8, 6, 2}});
  MasterLimits limits;
  limits.max_nodes = 50000;
  const MasterResult r = engine.Think(limits);
  ASSERT_TRUE(engine.Play(r.x, r.y));
  // Whatever black did, white now has no win by fours (one by threes may be left).
  MasterLimits quick;
  quick.max_depth = 1;
  const MasterResult answer = engine.Think(quick);
  EXPECT_TRUE(!answer.Forced() || answer.eval == MasterThreatWin)
      << "black played " << r.x << "," << r.y << ", white's eval " << answer.eval;
}

TEST(MasterRenju, ForbiddenMovesOfBlack) {
  struct Case {
    const char* name;
    std::vector<Stone> stones;
    bool forbidden;
  };
  const std::vector<Stone> real_double_three = {{5, 7, 1}, {6, 7, 1}, {7, 5, 1}, {7, 6, 1}};
  std::vector<Stone> false_double_three = real_double_three;
  // White closes the three's left end; its right end, 8,7, is then a double four for black.
  for (const Stone& s : std::vector<Stone>{
           {3, 7, 2}, {8, 4, 1}, {8, 5, 1}, {8, 6, 1}, {9, 6, 1}, {10, 5, 1}, {11, 4, 1}})
    false_double_three.push_back(s);
  const Case cases[] = {
      {"double three", real_double_three, true},
      {"double four", {{4, 7, 1}, {5, 7, 1}, {6, 7, 1}, {7, 4, 1}, {7, 5, 1}, {7, 6, 1}}, true},
      {"double four in one line", {{3, 7, 1}, {5, 7, 1}, {6, 7, 1}, {9, 7, 1}}, true},
      {"overline", {{3, 7, 1}, {4, 7, 1}, {5, 7, 1}, {6, 7, 1}, {8, 7, 1}}, true},
      {"five beside an overline",
       {{3, 7, 1},
        {4, 7, 1},
        {5, 7, 1},
        {6, 7, 1},
        {7, 3, 1},
        {7, 4, 1},
        {7, 5, 1},
        {7, 6, 1},
        {7, 8, 1},
        {7, 9, 1}},
       false},
      {"four and three", {{4, 7, 1}, {5, 7, 1}, {6, 7, 1}, {3, 7, 2}, {7, 5, 1}, {7, 6, 1}}, false},
      {"closed three is no three", {{5, 7, 1}, {6, 7, 1}, {4, 7, 2}, {7, 5, 1}, {7, 6, 1}}, false},
      {"false double three", false_double_three, false},
  };
  for (const Case& c : cases) {
    for (MasterRule rule : {MasterRule::Renju, MasterRule::Freestyle}) {
      MasterEngine engine(15, 15, rule, kTable);
      for (const Stone& s : c.stones) ASSERT_TRUE(engine.Place(s.x, s.y, s.player)) << c.name;
      EXPECT_EQ(engine.IsForbidden(7, 7), c.forbidden && rule == MasterRule::Renju) << c.name;
    }
  }
}

TEST(MasterRenju, BlackNeverPlaysAForbiddenMoveNorWinsByOverline) {
  // Black's only four-and-three cell is a double three; the five cell of the overline row
  // would make six.
  MasterEngine engine(15, 15, MasterRule::Renju, kTable);
  PlaceStones(engine, {{5, 7, 1},
                       {6, 7, 1},
                       {7, 5, 1},
                       {7, 6, 1},
                       {1, 2, 1},
                       {2, 2, 1},
                       {3, 2, 1},
                       {5, 2, 1},
                       {6, 2, 1},
                       {0, 14, 2},
                       {14, 14, 2},
                       {14, 0, 2},
                       {0, 10, 2},
                       {10, 12, 2},
                       {12, 12, 2},
                       {14, 10, 2}});
  ASSERT_EQ(engine.ToMove(), 1);
  ASSERT_TRUE(engine.IsForbidden(7, 7));
  ASSERT_TRUE(engine.IsForbidden(4, 2));
  MasterLimits limits;
  limits.max_nodes = 30000;
  const MasterResult r = engine.Think(limits);
  EXPECT_FALSE(r.x == 7 && r.y == 7);
  EXPECT_FALSE(r.x == 4 && r.y == 2);
  ASSERT_TRUE(engine.Play(4, 2));
  EXPECT_EQ(engine.Winner(), 0);
}

TEST(MasterLimits, FixedWorkIsRepeatableAndEveryLimitEndsTheSearch) {
  const std::vector<MasterMove> opening = {{7, 7}, {8, 8}, {8, 6}, {6, 8}, {9, 7}, {7, 9}};
  MasterLimits nodes;
  nodes.max_nodes = 5000;
  const MasterResult a = MasterAnalyse(15, 15, MasterRule::Freestyle, opening, nodes, kTable);
  const MasterResult b = MasterAnalyse(15, 15, MasterRule::Freestyle, opening, nodes, kTable);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.eval, b.eval);
  EXPECT_EQ(a.pv, b.pv);
  EXPECT_LE(a.nodes, nodes.max_nodes + 1024);

  MasterLimits depth;
  depth.max_depth = 3;
  EXPECT_LE(MasterAnalyse(15, 15, MasterRule::Freestyle, opening, depth, kTable).depth, 3);

  // A poll that asks to stop at once still gets a move on a free cell.
  MasterEngine engine(15, 15, MasterRule::Freestyle, kTable);
  for (const MasterMove& m : opening) engine.Play(m.x, m.y);
  int polls = 0;
  MasterLimits poll;
  poll.poll = [&] { return ++polls > 0; };
  const MasterResult stopped = engine.Think(poll);
  EXPECT_GT(polls, 0);
  EXPECT_EQ(engine.StoneAt(stopped.x, stopped.y), 0);
  EXPECT_TRUE(engine.Play(stopped.x, stopped.y));

  // A short time limit is kept; the bound is loose, for a loaded machine under the sanitizers.
  MasterLimits time;
  time.seconds = 0.05;
  const auto start = std::chrono::steady_clock::now();
  const MasterResult timed = engine.Think(time);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  EXPECT_EQ(engine.StoneAt(timed.x, timed.y), 0);
}

TEST(MasterLimits, TurnTimeKeepsAMargin) {
  struct Case {
    MasterClock clock;
    double low, high;
  };
  const Case cases[] = {
      {{1000, 0, 0, 10}, 0.5, 0.9},           // a turn of a second
      {{5000, 180000, 180000, 0}, 1.0, 4.0},  // the usual tournament clock
      {{5000, 180000, 300, 80}, 0.01, 0.06},  // almost out of match time
      {{30, 0, 0, 0}, 0.01, 0.011},           // a turn too short for any margin
      {{0, 0, 0, 0}, 0.5, 5.0},               // no clock given
  };
  for (const Case& c : cases) {
    const double s = MasterTurnSeconds(c.clock);
    EXPECT_GE(s, c.low) << c.clock.turn_ms << " " << c.clock.left_ms;
    EXPECT_LE(s, c.high) << c.clock.turn_ms << " " << c.clock.left_ms;
  }
}

}  // namespace
