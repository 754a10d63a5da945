// How the computer player values a cell: line patterns, stretch counts and the density bonus.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "ai/line_pattern.h"
#include "core/board.h"
#include "settings/options.h"

namespace {

using Cells = std::initializer_list<std::pair<int, int>>;

class LinePattern : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearBoard();
    CurrentPlayer = 2;
    Strategy = 0;
    SpecialDensity = 0;
  }
  // Stones as the game places them: each one makes its neighbours candidates.
  static void Place(int player, Cells cells) {
    for (const auto& [c, r] : cells) {
      SetCell(c, r, static_cast<int16_t>(player));
      ActivateNeighbourhood(c, r, 1);
    }
  }
  static float Score(int c, int r, float weight1 = 0, float weight2 = 0) {
    return ScoreCell(static_cast<float>(c), static_cast<float>(r), weight1, weight2);
  }
};

// A direction with nothing but the imagined stones: five stretches of one stone, both views.
constexpr float EmptyDirection = 10;

TEST_F(LinePattern, AnEmptyFieldGivesEveryStretchOneStone) {
  EXPECT_EQ(Score(10, 9), 4 * EmptyDirection);
  EXPECT_EQ(Score(1, 1), 4 * EmptyDirection);
  EXPECT_EQ(Score(30, 18), 4 * EmptyDirection);
}

TEST_F(LinePattern, DeadFourBetweenOpponentStonesLosesItsBonusButKeepsItsStretches) {
  // Row 9: 2 1 1 [.] 1 2 seen from (10, 9): player 1 reads "991111999".
  Place(1, {{8, 9}, {9, 9}, {11, 9}});
  Place(2, {{7, 9}, {12, 9}});
  const float stretches = 6561 + 65536 + 65536 + 6561 + 256;
  const float blockedView = 5;  // player 2's view of the row is walled in on both sides
  EXPECT_EQ(Score(10, 9), stretches - 131072 + blockedView + 3 * EmptyDirection);

  // Without the right-hand wall the four is neither dead nor open ("991111 0.."): same stretches.
  SetCell(12, 9, FreeNear);
  EXPECT_EQ(Score(10, 9), stretches + blockedView + 3 * EmptyDirection);
}

TEST_F(LinePattern, TheBorderIsAWallAndNeverAnOpenEnd) {
  // (1, 9) with three own stones to its right and an opponent stone behind them: "999911119".
  Place(1, {{2, 9}, {3, 9}, {4, 9}});
  Place(2, {{5, 9}});
  const float row = 1 + 256 + 6561 + 65536 + 65536;
  EXPECT_EQ(Score(1, 9), row - 131072 + 5 + 3 * EmptyDirection);
  // Open on the right, the border still keeps it from being an open four: no bonus.
  SetCell(5, 9, FreeNear);
  EXPECT_EQ(Score(1, 9), row + 5 + 3 * EmptyDirection);
}

TEST_F(LinePattern, AFarFreeCellBreaksAnOpenFour) {
  // (10, 9) with stones at 11 to 13: the cell at 9 has no stone next to it and reads "8".
  Place(1, {{11, 9}, {12, 9}, {13, 9}});
  ASSERT_EQ(Board(9, 9), FreeFar);
  const float row = 1 + 256 + 6561 + 65536 + 65536;
  const float farEnd = Score(10, 9);
  EXPECT_EQ(farEnd, row + 5 + 3 * EmptyDirection);
  SetCell(9, 9, FreeNear);
  EXPECT_EQ(Score(10, 9), farEnd + 131072);
}

TEST_F(LinePattern, OpenThreesPayFromTheSecondDirectionOn) {
  // Pairs of stones around (10, 9), one pair per direction: ". 0 1 [.] 1 0 ." each.
  const Cells pairs[4] = {
      {{9, 9}, {11, 9}}, {{10, 8}, {10, 10}}, {{9, 10}, {11, 8}}, {{9, 8}, {11, 10}}};
  // Three stones in a direction: stretches 2, 3, 3, 3, 2; player 2's view is walled in.
  const float pairDirection = 256 + 3 * 6561 + 256 + 5;
  const float bonus[5] = {0, 0, 131072, 262144, 393216};
  for (int n = 0; n <= 4; ++n) {
    ClearBoard();
    for (int i = 0; i < n; ++i) Place(1, pairs[i]);
    EXPECT_EQ(Score(10, 9), n * pairDirection + (4 - n) * EmptyDirection + bonus[n])
        << n << " directions";
  }
}

TEST_F(LinePattern, ADeadThreeInBothViewsOfOneDirectionCountsOnce) {
  // Row 9 from column 7: 2 1 1 [.] 2 2 1. Player 1 reads "991119999", player 2 "999922299".
  Place(1, {{8, 9}, {9, 9}, {13, 9}});
  Place(2, {{7, 9}, {11, 9}, {12, 9}});
  const float eachView = 6561 + 6561 + 6561 + 256 + 1;
  EXPECT_EQ(Score(10, 9), 2 * eachView - 13122 + 3 * EmptyDirection);
}

TEST_F(LinePattern, FiveStonesCountAsSixForThePlayerToMove) {
  // 1 1 [.] 1 1: the middle stretch holds five; its neighbours four, the outer ones three.
  Place(1, {{8, 9}, {9, 9}, {11, 9}, {12, 9}});
  struct Case {
    int player;
    float weight1, expected;
  } cases[] = {
      {1, 0, 6561 + 65536 + 1679616 + 65536 + 6561},
      {1, 1, 6561 + 65536 + 1679616 + 65536 + 6561 + (81 + 256 + 1296 + 256 + 81)},
      {1, -1, 6561 + 65536 + 1679616 + 65536 + 6561 - (81 + 256 + 1296 + 256 + 81)},
      {2, 0, 6561 + 65536 + 390625 + 65536 + 6561},
      {2, 1, 6561 + 65536 + 390625 + 65536 + 6561 + (81 + 256 + 625 + 256 + 81)},
  };
  for (const auto& c : cases) {
    CurrentPlayer = static_cast<int16_t>(c.player);
    // Player 2's view of the row is walled in; the other directions hold the lone imagined
    // stones, weighted too.
    EXPECT_EQ(Score(10, 9, c.weight1, 0), c.expected + 5 + 3 * (10 + 5 * c.weight1))
        << "player " << c.player << " weight1 " << c.weight1;
  }
}

TEST_F(LinePattern, AnOccupiedCellIsScoredAsIfFree) {
  Place(1, {{8, 9}, {9, 9}, {10, 10}});
  Place(2, {{11, 9}, {11, 10}});
  const float free = Score(10, 9, 1, -1);
  for (const int16_t code : {int16_t{1}, int16_t{2}, FreeFar}) {
    SetCell(10, 9, code);
    EXPECT_EQ(Score(10, 9, 1, -1), free) << "holding " << code;
  }
}

TEST(CountSymbol, CountsOneCharacterMatches) {
  EXPECT_EQ(CountSymbol("", "1"), 0);
  EXPECT_EQ(CountSymbol("91119", "1"), 3);
  EXPECT_EQ(CountSymbol("91119", "9"), 2);
  EXPECT_EQ(CountSymbol("22222", "2"), 5);
  EXPECT_EQ(CountSymbol("91119", "11"), 0);  // only one-character pieces are compared
}

TEST_F(LinePattern, DensityWeighsNearStonesByStrategy) {
  struct Case {
    const char* what;
    Cells ones, twos;
    int strategy, player;
    float expected;
  } cases[] = {
      {"empty field", {}, {}, 0, 1, 0},
      {"one of each adjacent, balanced", {{11, 10}}, {{9, 8}}, 0, 1, 96},
      {"one of each adjacent, defensive", {{11, 10}}, {{9, 8}}, 1, 1, 96},
      {"defensive, opponent near, own at 2", {{12, 9}}, {{11, 8}}, 1, 1, 4 * 16 + 2 * 9},
      {"offensive, opponent near, own at 2", {{12, 9}}, {{11, 8}}, 2, 1, 4 * 9 + 2 * 16},
      {"offensive for player 2", {{12, 9}}, {{11, 8}}, 2, 2, 4 * 16 + 2 * 9},
      {"rings 1 to 4 once each",
       {{11, 9}, {10, 11}, {7, 12}, {14, 5}},
       {},
       0,
       1,
       3 * (16 + 9 + 4 + 1)},
      {"beyond ring 4 counts nothing", {{15, 9}, {10, 4}}, {}, 0, 1, 0},
      {"unknown strategy", {{11, 10}}, {{9, 8}}, 3, 1, 0},
  };
  for (const auto& c : cases) {
    ClearBoard();
    Place(1, c.ones);
    Place(2, c.twos);
    Strategy = static_cast<int16_t>(c.strategy);
    CurrentPlayer = static_cast<int16_t>(c.player);
    EXPECT_EQ(DensityScore(10, 9), c.expected) << c.what;
  }
  CurrentPlayer = 0;  // nobody to move: no bonus
  Strategy = 0;
  EXPECT_EQ(DensityScore(10, 9), 0);
}

TEST_F(LinePattern, DensityPeaksAt1600AndStaysInsideTheField) {
  for (int c = 6; c <= 14; ++c)
    for (int r = 5; r <= 13; ++r) SetCell(c, r, 1);
  CurrentPlayer = 1;
  Strategy = 2;
  EXPECT_EQ(DensityScore(10, 9), 1600);
  Strategy = 0;
  EXPECT_EQ(DensityScore(10, 9), 1200);
  // In a corner the rings run over the margin, which adds nothing.
  ClearBoard();
  Place(1, {{2, 2}});
  EXPECT_EQ(DensityScore(1, 1), 48);
  EXPECT_EQ(DensityScore(30, 18), 0);
}

TEST_F(LinePattern, TheDensitySwitchAddsTheBonusToTheScore) {
  Place(1, {{11, 10}, {12, 9}});
  Place(2, {{9, 8}});
  CurrentPlayer = 1;
  Strategy = 1;
  const float without = Score(10, 9, -1, 1);
  SpecialDensity = 1;
  EXPECT_EQ(Score(10, 9, -1, 1), without + DensityScore(10, 9));
  EXPECT_GT(DensityScore(10, 9), 0);
}

}  // namespace
