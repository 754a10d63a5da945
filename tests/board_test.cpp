// The board model and five-in-a-row detection.
#include "core/board.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "core/five.h"
#include "platform/headless/headless.h"
#include "platform/pc/video.h"
#include "support/testing.h"

namespace {

using Cells = std::initializer_list<std::pair<int, int>>;

void Put(int player, Cells cells) {
  for (const auto& [c, r] : cells) SetCell(c, r, static_cast<int16_t>(player));
}

TEST(Board, ClearBoardMarksMarginAndField) {
  ClearBoard();
  for (const auto& [c, r] : Cells{{0, 5}, {31, 5}, {5, 0}, {5, 19}, {-3, -3}, {34, 22}})
    EXPECT_EQ(Board(c, r), Border) << c << "," << r;
  for (const auto& [c, r] : Cells{{1, 1}, {30, 18}, {30, 1}, {1, 18}})
    EXPECT_EQ(Board(c, r), FreeFar) << c << "," << r;
}

TEST(Board, AnotherFieldSizeMovesTheMarginAndTheGamesSizeComesBack) {
  Field field(20, 25);
  for (const auto& [c, r] : Cells{{1, 1}, {20, 25}, {20, 1}, {1, 25}, {5, 19}})
    EXPECT_EQ(field(c, r), FreeFar) << c << "," << r;
  for (const auto& [c, r] : Cells{{21, 1}, {1, 26}, {0, 25}, {30, 18}, {34, 34}})
    EXPECT_EQ(field(c, r), Border) << c << "," << r;
  EXPECT_TRUE(field.IsLegalMove(20, 25));
  EXPECT_FALSE(field.IsLegalMove(21, 25));
  EXPECT_FALSE(field.IsLegalMove(20, 26));
  field.ActivateNeighbourhood(20, 25, 1);
  EXPECT_EQ(field(19, 24), FreeNear);
  EXPECT_EQ(field(21, 26), Border);
  field.Set(21, 25, 1);  // outside: left alone
  EXPECT_EQ(field(21, 25), Border);
  field.Set(5, 5, 2);
  field.SetSize(FieldColumns, FieldRows);
  EXPECT_EQ(field(30, 18), FreeFar);
  EXPECT_EQ(field(5, 5), FreeFar);
  for (const auto& [c, r] : Cells{{5, 19}, {31, 1}, {30, 30}}) EXPECT_EQ(field(c, r), Border);
  EXPECT_FALSE(field.IsLegalMove(5, 19));
  // Sizes beyond what the array holds are cut to it.
  field.SetSize(0, 99);
  EXPECT_EQ(field.Columns(), 1);
  EXPECT_EQ(field.Rows(), LargestRows);
}

TEST(Board, NeighbourhoodOfACornerStaysInTheField) {
  ClearBoard();
  SetCell(1, 1, 1);
  ActivateNeighbourhood(1, 1, 1);
  EXPECT_EQ(Board(1, 1), 1);
  EXPECT_EQ(Board(1, 2), FreeNear);
  EXPECT_EQ(Board(2, 1), FreeNear);
  EXPECT_EQ(Board(2, 2), FreeNear);
  EXPECT_EQ(Board(3, 3), FreeFar);
  for (const auto& [c, r] : Cells{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {0, 2}})
    EXPECT_EQ(Board(c, r), Border);
}

TEST(Board, LegalMovesAreFreeFieldCells) {
  ClearBoard();
  SetCell(4, 4, 2);
  SetCell(5, 5, FreeNear);
  EXPECT_TRUE(IsLegalMove(5, 5));
  EXPECT_TRUE(IsLegalMove(6, 6));
  EXPECT_FALSE(IsLegalMove(4, 4));
  EXPECT_FALSE(IsLegalMove(0, 5));
  EXPECT_FALSE(IsLegalMove(31, 5));
  EXPECT_FALSE(IsLegalMove(5, -1));
}

class Five : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7);
    ClearBoard();
  }
  // Whether the dotted highlight lies on the cell's top grid line.
  static bool Highlighted(int c, int r) {
    return PagePixel(0, 10 * c - 1, 10 * r - 1) == 15 && PagePixel(0, 10 * c, 10 * r - 1) == 7;
  }
};

TEST_F(Five, FoundAlongEveryDirectionAndAgainstTheEdges) {
  struct Case {
    const char* name;
    Cells cells;
  } cases[] = {
      {"row 5 from column 1", {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {"lower right corner column", {{30, 14}, {30, 15}, {30, 16}, {30, 17}, {30, 18}}},
      {"diagonal down", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"diagonal up", {{26, 18}, {27, 17}, {28, 16}, {29, 15}, {30, 14}}},
  };
  for (const auto& c : cases) {
    ClearBoard();
    Put(1, c.cells);
    EXPECT_EQ(CheckFive(1), 1) << c.name;
    EXPECT_EQ(CheckFive(2), 0) << c.name;
    for (const auto& [col, row] : c.cells) {
      EXPECT_TRUE(Highlighted(col, row)) << c.name;
      EXPECT_TRUE(GameField.FiveThrough(col, row)) << c.name << " " << col << "," << row;
    }
    // Cut by an opponent's stone at its end, the line is a five no more.
    const auto [lastColumn, lastRow] = *(c.cells.end() - 1);
    SetCell(lastColumn, lastRow, 2);
    EXPECT_FALSE(GameField.FiveStands(1)) << c.name;
    for (const auto& [col, row] : c.cells) EXPECT_FALSE(GameField.FiveThrough(col, row)) << c.name;
  }
}

TEST_F(Five, GapsAndFoursAreNotFiveAndAnEmptyFieldIsQuick) {
  Put(2, {{1, 3}, {2, 3}, {3, 3}, {5, 3}, {6, 3}});
  Put(2, {{10, 10}, {10, 11}, {10, 12}, {10, 13}});
  const int64_t before = VirtualMilliseconds();
  EXPECT_EQ(CheckFive(2), 0);
  EXPECT_EQ(CheckFive(1), 0);
  EXPECT_EQ(VirtualMilliseconds(), before);  // no highlight, no pause
}

TEST_F(Five, SixInARowIsHighlightedTwiceTakingFiveSeconds) {
  Put(1, {{3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}});
  const int64_t before = VirtualMilliseconds();
  EXPECT_EQ(CheckFive(1), 1);
  const int64_t took = VirtualMilliseconds() - before;
  // Ten half-second pauses; each ends at the first timer tick (about 55 ms) after its time.
  EXPECT_GE(took, 5000);
  EXPECT_LT(took, 5000 + 10 * 60);
}

TEST_F(Five, TwoLinesAtOnceAreShownInScanOrder) {
  // A diagonal five centred on (5, 4) and a horizontal one centred on (7, 4): column 5 comes
  // first in the column-by-column scan, so the diagonal is shown first. Stopping the run after
  // 2.6 s (five pauses and a bit) catches the highlight between the two lines.
  Put(1, {{5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}});
  Put(1, {{3, 2}, {4, 3}, {6, 5}, {7, 6}});
  EXPECT_EQ(RunWithScript("wait 2.6\n", [] { CheckFive(1); }), 3);
  for (const auto& [c, r] : Cells{{3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}})
    EXPECT_TRUE(Highlighted(c, r)) << c << "," << r;
  EXPECT_FALSE(Highlighted(9, 4));
  EXPECT_EQ(CheckFive(1), 1);
  EXPECT_TRUE(Highlighted(9, 4));
}

}  // namespace
