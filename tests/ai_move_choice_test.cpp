// The computer player's choice of a move: the opening, the IQ draw, the noise, the best cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ai/line_pattern.h"
#include "ai/move_choice.h"
#include "ai/quiet_game.h"
#include "core/board.h"
#include "core/field.h"
#include "core/five.h"
#include "platform/pc/clock.h"
#include "settings/options.h"
#include "support/testing.h"

namespace {

using Cells = std::initializer_list<std::pair<int, int>>;

class MoveChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearBoard();
    MoveCount = 0;
    CurrentPlayer = 1;
    ComputerIQ = 100;
    Strategy = 2;
    SpecialDensity = 1;
  }
  static void Place(int player, Cells cells) {
    for (const auto& [c, r] : cells) {
      SetCell(c, r, static_cast<int16_t>(player));
      ActivateNeighbourhood(c, r, 1);
      ++MoveCount;
    }
  }
};

TEST_F(MoveChoice, TheOpeningIsARandomCellNearTheCentre) {
  std::set<std::pair<int, int>> seen;
  for (int seed = 1; seed <= 400; ++seed) {
    ClearBoard();
    ComputerIQ = static_cast<int16_t>(seed % 2 ? 0 : 100);
    Strategy = static_cast<int16_t>(seed % 3);
    ScoreGrid(1, 1) = -7;  // an opening leaves the scores alone
    Randomize(static_cast<float>(seed));
    const float column = 12 + std::floor(8 * Rnd()), row = 6 + std::floor(6 * Rnd());
    Randomize(static_cast<float>(seed));
    ASSERT_TRUE(ChooseMove());
    ASSERT_EQ(MoveColumn, column);
    ASSERT_EQ(MoveRow, row);
    seen.insert({MoveColumn, MoveRow});
    EXPECT_EQ(ScoreGrid(1, 1), -7);
    for (int c = MoveColumn - 1; c <= MoveColumn + 1; ++c)
      for (int r = MoveRow - 1; r <= MoveRow + 1; ++r) ASSERT_EQ(Board(c, r), FreeNear);
  }
  EXPECT_EQ(seen.size(), 48u) << "every cell of columns 12-19, rows 6-11";
}

// On a board of another size the opening block moves with the middle, the game's field giving
// its columns 12 to 19 and rows 6 to 11; a narrow or low board is open across.
TEST_F(MoveChoice, OnOtherBoardsTheOpeningIsNearTheirCentre) {
  const struct {
    int columns, rows, firstColumn, lastColumn, firstRow, lastRow;
  } boards[] = {{20, 20, 7, 14, 7, 12},
                {15, 15, 4, 11, 4, 9},
                {5, 5, 1, 5, 1, 5},
                {7, 30, 1, 7, 12, 17},
                {30, 18, 12, 19, 6, 11}};
  static Field field;
  static ScoreCells scores;
  for (const auto& b : boards) {
    std::set<std::pair<int, int>> seen;
    for (int seed = 1; seed <= 300; ++seed) {
      field.SetSize(b.columns, b.rows);
      Randomize(static_cast<float>(seed));
      int16_t column = 0, row = 0;
      ASSERT_TRUE(ChooseMove(field, ComputerTurn{}, scores, column, row));
      seen.insert({column, row});
    }
    EXPECT_EQ(*seen.begin(), std::make_pair(b.firstColumn, b.firstRow))
        << b.columns << "x" << b.rows;
    EXPECT_EQ(*seen.rbegin(), std::make_pair(b.lastColumn, b.lastRow))
        << b.columns << "x" << b.rows;
    EXPECT_EQ(seen.size(), static_cast<size_t>((b.lastColumn - b.firstColumn + 1) *
                                               (b.lastRow - b.firstRow + 1)));
  }
}

// A field of its own: the game's field and move are left alone.
TEST_F(MoveChoice, ATallerFieldIsScoredToItsLastRow) {
  static Field field(30, 30);
  ComputerTurn turn;
  for (const auto& [c, r] : Cells{{10, 26}, {10, 27}, {10, 28}, {10, 29}}) field.Make(c, r, 2);
  for (const auto& [c, r] : Cells{{10, 25}, {12, 12}, {13, 13}, {14, 14}}) field.Make(c, r, 1);
  turn.player = 2, turn.moves = 8;
  static ScoreCells scores;
  int16_t column = 0, row = 0;
  MoveColumn = MoveRow = 3;
  ASSERT_TRUE(ChooseMove(field, turn, scores, column, row));
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 30);
  EXPECT_GT(scores(10, 30), 1679616);
  EXPECT_EQ(MoveColumn, 3);
  EXPECT_EQ(GameField.FreeCellCount(), MaxMoves);
}

TEST_F(MoveChoice, TheFirstDrawDecidesBetweenThoughtAndChance) {
  // One stone: its eight neighbours are the candidates, and each of them scores well over the
  // 999 that chance can give, so the scores show which way the IQ draw went.
  Place(1, {{10, 9}});
  CurrentPlayer = 2;
  const BoardCells start = Board;
  int thought = 0;
  for (const int iq : {0, 50, 100}) {
    ComputerIQ = static_cast<int16_t>(iq);
    for (int seed = 1; seed <= 300; ++seed) {
      Randomize(static_cast<float>(seed));
      const bool expectThought = std::floor(101 * Rnd()) <= iq;
      Randomize(static_cast<float>(seed));
      ASSERT_TRUE(ChooseMove());
      RestoreBoard(start);
      const bool thoughtOut = ScoreGrid(11, 9) >= 1000;
      ASSERT_EQ(thoughtOut, expectThought) << "IQ " << iq << " seed " << seed;
      if (iq == 100) {
        ASSERT_TRUE(thoughtOut);
      }
      thought += thoughtOut;
    }
  }
  EXPECT_GT(thought, 300 + 100);  // all at IQ 100, about half at 50, a few at 0
}

TEST_F(MoveChoice, ScoresAreTheCellScoresPlusNoiseDrawnInScanOrder) {
  Place(1, {{10, 9}, {11, 10}, {15, 3}});
  Place(2, {{11, 9}});
  CurrentPlayer = 2;
  Strategy = 1;  // player 2 defensive: weight1 +1, weight2 -1
  for (int seed = 1; seed <= 20; ++seed) {
    const BoardCells before = Board;
    Randomize(static_cast<float>(seed));
    ASSERT_LE(std::floor(101 * Rnd()), 100);
    std::vector<float> expected;
    for (int c = 1; c <= FieldColumns; ++c)
      for (int r = 1; r <= FieldRows; ++r)
        expected.push_back(
            Board(c, r) == FreeNear ? ScoreCell(c, r, 1, -1) + std::floor(1000 * Rnd()) : 0);
    Rnd();  // the pick
    const float afterPick = Rnd();
    Randomize(static_cast<float>(seed));
    ASSERT_TRUE(ChooseMove());
    size_t i = 0;
    float best = 0;
    for (int c = 1; c <= FieldColumns; ++c)
      for (int r = 1; r <= FieldRows; ++r, ++i) {
        ASSERT_EQ(ScoreGrid(c, r), expected[i]) << c << "," << r;
        best = std::max(best, expected[i]);
      }
    EXPECT_EQ(ScoreGrid(MoveColumn, MoveRow), best);
    EXPECT_EQ(Rnd(), afterPick) << "the pick is the last draw";
    RestoreBoard(before);
  }
}

TEST_F(MoveChoice, RandomMovesStayNextToStones) {
  ComputerIQ = 0;
  Place(1, {{3, 3}, {28, 16}});
  Place(2, {{3, 4}, {15, 9}});
  CurrentPlayer = 2;
  std::map<std::pair<int, int>, int> picks;
  for (int seed = 1; seed <= 500; ++seed) {
    BoardCells before = Board;
    Randomize(static_cast<float>(seed));
    ASSERT_TRUE(ChooseMove());
    ASSERT_EQ(before(MoveColumn, MoveRow), FreeNear) << MoveColumn << "," << MoveRow;
    for (int c = 1; c <= FieldColumns; ++c)
      for (int r = 1; r <= FieldRows; ++r)
        if (before(c, r) != FreeNear) {
          ASSERT_EQ(ScoreGrid(c, r), 0);
        }
    ++picks[{MoveColumn, MoveRow}];
    RestoreBoard(before);
  }
  // 8 + 8 + 8 candidates, less the two shared by the stones at (3, 3) and (3, 4): 28 cells.
  EXPECT_GT(picks.size(), 20u);
}

TEST_F(MoveChoice, OnlyTheFirstEightTiesInScanOrderCanBePicked) {
  ScoreCells cleared{};
  ScoreGrid = cleared;
  std::vector<std::pair<int, int>> ties;
  for (int c = 2; c <= 30; c += 7)
    for (int r = 1; r <= 18; r += 6) ties.push_back({c, r});  // 15 cells, scan order
  for (const auto& [c, r] : ties) ScoreGrid(c, r) = 5000;
  ScoreGrid(1, 1) = 4999;  // lower, met first: replaced by the first tie
  std::map<std::pair<int, int>, int> picks;
  Randomize(7);
  for (int i = 0; i < 8000; ++i) {
    ASSERT_TRUE(PickBestCell(ScoreGrid, FieldColumns, FieldRows, MoveColumn, MoveRow));
    ++picks[{MoveColumn, MoveRow}];
  }
  ASSERT_EQ(picks.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_NEAR(picks[ties[k]], 1000, 150) << ties[k].first << "," << ties[k].second;
  }

  // A better cell late in the scan forgets the ties.
  ScoreGrid(30, 18) = 5001;
  ASSERT_TRUE(PickBestCell(ScoreGrid, FieldColumns, FieldRows, MoveColumn, MoveRow));
  EXPECT_EQ(MoveColumn, 30);
  EXPECT_EQ(MoveRow, 18);

  // Nothing above 0: no pick, nothing changed, no draw made.
  ScoreGrid = cleared;
  MoveColumn = 4, MoveRow = 4;
  EXPECT_FALSE(PickBestCell(ScoreGrid, FieldColumns, FieldRows, MoveColumn, MoveRow));
  EXPECT_EQ(MoveColumn, 4);
  EXPECT_EQ(MoveRow, 4);
}

TEST_F(MoveChoice, WinningComesBeforeBlocking) {
  // Player 2 to move has four with one open end, player 1 has an open four.
  Place(1, {{5, 5}, {6, 5}, {7, 5}, {8, 5}});
  Place(2, {{5, 9}, {6, 9}, {7, 9}, {8, 9}});
  SetCell(4, 9, 1);
  CurrentPlayer = 2;
  for (const int strategy : {0, 1, 2}) {
    Strategy = static_cast<int16_t>(strategy);
    for (int seed = 1; seed <= 20; ++seed) {
      Randomize(static_cast<float>(seed));
      const BoardCells before = Board;
      ASSERT_TRUE(ChooseMove());
      ASSERT_EQ(MoveColumn, 9) << "strategy " << strategy;
      ASSERT_EQ(MoveRow, 9);
      RestoreBoard(before);
    }
  }
}

TEST_F(MoveChoice, TheChosenCellsNeighbourhoodBecomesCandidates) {
  Place(1, {{10, 9}});
  CurrentPlayer = 2;
  for (int seed = 1; seed <= 30; ++seed) {
    ClearBoard();
    MoveCount = 0;
    Place(1, {{10, 9}});
    Randomize(static_cast<float>(seed));
    ASSERT_TRUE(ChooseMove());
    EXPECT_EQ(Board(MoveColumn, MoveRow), FreeNear);  // the caller places the stone
    for (int c = MoveColumn - 1; c <= MoveColumn + 1; ++c)
      for (int r = MoveRow - 1; r <= MoveRow + 1; ++r)
        EXPECT_NE(Board(c, r), FreeFar) << c << "," << r;
    // Two steps away nothing changed.
    int far = 0;
    for (int c = 1; c <= FieldColumns; ++c)
      for (int r = 1; r <= FieldRows; ++r) far += Board(c, r) == FreeFar;
    EXPECT_GE(far, MaxMoves - 1 - 8 - 7);
  }
}

// Fills every cell but those given, in a pattern without five in a row for either player.
void FillField(Cells leaveFree) {
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r) SetCell(c, r, static_cast<int16_t>(1 + ((c / 2 + r) % 2)));
  MoveCount = MaxMoves;
  for (const auto& [c, r] : leaveFree) {
    SetCell(c, r, FreeNear);
    --MoveCount;
  }
}

TEST_F(MoveChoice, AFullFieldHasNoMove) {
  FillField({});
  ASSERT_FALSE(GameField.FiveStands(1));
  ASSERT_FALSE(GameField.FiveStands(2));
  for (const int iq : {0, 100}) {
    ComputerIQ = static_cast<int16_t>(iq);
    const BoardCells before = Board;
    ScoreGrid(3, 3) = 77;
    MoveColumn = 2, MoveRow = 2;
    Randomize(5);
    ASSERT_FALSE(ChooseMove());
    EXPECT_EQ(MoveColumn, 2);
    EXPECT_EQ(MoveRow, 2);
    EXPECT_EQ(ScoreGrid(3, 3), 77);
    EXPECT_EQ(std::memcmp(&before, &Board, sizeof Board), 0);
    const float next = Rnd();
    Randomize(5);
    EXPECT_EQ(next, Rnd()) << "no draw was made";
  }
}

TEST_F(MoveChoice, TheLastFreeCellsAreFoundWhateverTheDraws) {
  // Every chance draw among two candidates may come out 0; then the choice draws again.
  ComputerIQ = 0;
  for (int seed = 1; seed <= 200; ++seed) {
    FillField({{30, 18}, {1, 1}});
    Randomize(static_cast<float>(seed));
    ASSERT_TRUE(ChooseMove());
    const std::pair<int, int> cell{MoveColumn, MoveRow};
    ASSERT_TRUE(cell == std::make_pair(1, 1) || cell == std::make_pair(30, 18));
  }
  // Free cells with no stone next to them (a hand-made field) are taken when nothing else is.
  FillField({{30, 18}});
  SetCell(30, 18, FreeFar);
  ComputerIQ = 100;
  ASSERT_TRUE(ChooseMove());
  EXPECT_EQ(MoveColumn, 30);
  EXPECT_EQ(MoveRow, 18);
}

// Crowded corners of varying size, so that many positions hold fives, also along the edges.
// CheckFive highlights what it finds, on the headless screen's virtual clock.
void CompareFiveTests() {
  Randomize(3);
  int fives = 0;
  for (int position = 0; position < 300; ++position) {
    ClearBoard();
    const int columns = 6 + position % 25, rows = 6 + position % 13;
    const int stones = columns * rows / 2;
    for (int i = 0; i < stones; ++i) {
      const int c = FieldColumns - static_cast<int>(std::floor(columns * Rnd()));
      const int r = 1 + static_cast<int>(std::floor(rows * Rnd()));
      SetCell(c, r, static_cast<int16_t>(1 + (i % 2)));
    }
    for (const int player : {1, 2}) {
      const bool five = CheckFive(player) == 1;
      ASSERT_EQ(GameField.FiveStands(player), five) << "position " << position;
      fives += five;
    }
  }
  EXPECT_GT(fives, 40);  // both answers occur often
  EXPECT_LT(fives, 560);
}

TEST_F(MoveChoice, TheQuietFiveTestAgreesWithTheHighlightingOne) {
  EXPECT_EQ(RunWithScript("wait 3000\n", CompareFiveTests), 0);
}

TEST_F(MoveChoice, AQuietGameEndsAtTheFirstFiveOrAFullField) {
  Randomize(11);
  int results[3] = {0, 0, 0};
  for (int game = 0; game < 12; ++game) {
    ComputerSettings first, second;
    // Unequal sides keep the games short; either may win.
    first.iq = static_cast<int16_t>(game % 2 ? 100 : 40);
    second.iq = static_cast<int16_t>(game % 2 ? 40 : 100);
    second.strategy = static_cast<int16_t>(game % 3);
    static QuietGame played;
    PlayQuietGame(first, second, played);
    const int winner = played.winner, moves = played.moveCount;
    Field& field = played.field;
    ++results[winner];
    int stones[3] = {0, 0, 0};
    for (int c = 1; c <= FieldColumns; ++c)
      for (int r = 1; r <= FieldRows; ++r)
        if (field(c, r) == 1 || field(c, r) == 2) ++stones[field(c, r)];
    ASSERT_EQ(stones[1] + stones[2], moves) << "the winning move is recorded too";
    ASSERT_EQ(stones[1] - stones[2], moves % 2) << "player 1 moves first, then turns alternate";
    for (int n = 1; n <= moves; ++n) {
      ASSERT_EQ(field(played.moves(n, 1), played.moves(n, 2)), 2 - n % 2) << "move " << n;
    }
    if (winner == 0) {
      ASSERT_EQ(moves, MaxMoves);
    } else {
      ASSERT_TRUE(field.FiveStands(winner));
      ASSERT_FALSE(field.FiveStands(3 - winner)) << "the game stops at the first five";
      ASSERT_EQ(winner, moves % 2 ? 1 : 2) << "the last mover won";
      field.Set(played.moves(moves, 1), played.moves(moves, 2), FreeNear);
      ASSERT_FALSE(field.FiveStands(winner)) << "the last move made the five";
    }
  }
  EXPECT_GT(results[1] + results[2], 6);
}

TEST_F(MoveChoice, AQuietGameWithTheMasterOnOneSideIsTheSameEveryTime) {
  // The master searches a fixed number of positions a move, so only the classic's seed decides.
  QuietMasters masters;
  masters.plays[1] = true;
  masters.nodes = 500;
  static QuietGame first, second;
  Randomize(3);
  PlayQuietGame({}, {}, first, masters);
  Randomize(3);
  PlayQuietGame({}, {}, second, masters);
  ASSERT_GT(first.moveCount, 0);
  EXPECT_EQ(first.moveCount, second.moveCount);
  EXPECT_EQ(first.winner, second.winner);
  for (int n = 1; n <= first.moveCount; ++n) {
    EXPECT_EQ(first.moves(n, 1), second.moves(n, 1)) << "move " << n;
    EXPECT_EQ(first.moves(n, 2), second.moves(n, 2)) << "move " << n;
    EXPECT_EQ(first.field(first.moves(n, 1), first.moves(n, 2)), 2 - n % 2) << "move " << n;
  }
}

}  // namespace
