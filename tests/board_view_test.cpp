// The board picture: the four grid styles, symbols, erasing and the full redraw.
#include "ui/board_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/board.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "support/testing.h"
#include "ui/text.h"

namespace {

class BoardView : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7);
    LoadGameFont();
    Player1Colour = 12;
    Player1Symbol = "X";
    Player2Colour = 9;
    Player2Symbol = "O";
    for (int n = 1; n <= MaxMoves; ++n) MoveList(n, 1) = MoveList(n, 2) = 0;
  }
  void TearDown() override { GridStyle = 1; }
};

bool OnGridLine(int v) {
  return v % 10 == 9;
}

// What each style shows inside the screen frame, worked out from the look of the board rather
// than from its drawing steps.
int ExpectedFieldPixel(int style, int x, int y) {
  const bool inField = x >= 9 && x <= 309 && y >= 9 && y <= 189;
  if (!inField) return 0;
  const bool onLine = OnGridLine(x) || OnGridLine(y);
  switch (style) {
    case 0:
      return onLine ? 8 : 0;
    case 1:
      if (!onLine) return 0;
      return x % 2 == 1 && y % 2 == 1 ? 7 : 8;
    case 2:
      if (onLine) return 7;
      return (x / 10 + y / 10) % 2 == 0 ? 8 : 0;
    case 3:
      return x == 9 || x == 309 || y == 9 || y == 189 ? 8 : 0;
    default:
      return 0;
  }
}

TEST_F(BoardView, EachGridStyleFromCornerToCorner) {
  for (int style : {0, 1, 2, 3, 4, -1}) {
    GridStyle = static_cast<int16_t>(style);
    FillScreen(4);
    DrawBoard();
    // The raised screen frame is the same in every style.
    EXPECT_EQ(PagePixel(0, 0, 0), 7);
    EXPECT_EQ(PagePixel(0, 1, 1), 15);
    EXPECT_EQ(PagePixel(0, 319, 199), 0);
    EXPECT_EQ(PagePixel(0, 318, 198), 8);
    int wrong = 0;
    for (int y = 2; y <= 196; ++y) {
      for (int x = 2; x <= 316; ++x) {
        const int expected = ExpectedFieldPixel(style, x, y);
        if (PagePixel(0, x, y) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "style " << style << " at (" << x << ", " << y
                        << "): " << PagePixel(0, x, y) << " instead of " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "style " << style;
  }
}

TEST_F(BoardView, ChessBoardCorners) {
  GridStyle = 2;
  DrawBoard();
  struct Case {
    int column, row, colour;
  } cases[] = {{1, 1, 8}, {30, 18, 8}, {30, 1, 0}, {1, 18, 0}, {2, 1, 0}, {2, 2, 8}};
  for (const auto& c : cases) {
    EXPECT_EQ(PagePixel(0, 10 * c.column, 10 * c.row), c.colour) << c.column << "," << c.row;
    EXPECT_EQ(PagePixel(0, 10 * c.column + 8, 10 * c.row + 8), c.colour);
  }
}

TEST_F(BoardView, SymbolsSitInsideTheirCellTransparently) {
  GridStyle = 2;
  DrawBoard();
  DrawCellSymbol(1, 1, 1);
  DrawCellSymbol(2, 1, 2);
  EXPECT_EQ(PagePixel(0, 11, 11), 12);  // the X's top-left stroke, player 1's colour
  EXPECT_EQ(PagePixel(0, 10, 10), 8);   // the dark grey cell shows around it
  EXPECT_EQ(PagePixel(0, 13, 11), 8);
  EXPECT_EQ(PagePixel(0, 22, 11), 9);  // the O's top row, player 2's colour
  EXPECT_EQ(PagePixel(0, 21, 11), 0);  // black cell around it

  // A glyph that uses its seventh column reaches x = 10c + 7 and no further.
  GridStyle = 3;
  DrawBoard();
  for (int r = 1; r <= 6; ++r) FontTable['#'][r] = static_cast<int16_t>(0xFE00);
  Player1Symbol = "#";
  DrawCellSymbol(5, 5, 1);
  for (int x = 50; x <= 59; ++x) EXPECT_EQ(PagePixel(0, x, 56), x >= 51 && x <= 57 ? 12 : 0) << x;
  for (int y = 50; y <= 59; ++y) EXPECT_EQ(PagePixel(0, 55, y), y >= 51 && y <= 56 ? 12 : 0) << y;
}

TEST_F(BoardView, ErasingACellRestoresItsOwnBackground) {
  for (int style : {0, 1, 2, 3}) {
    GridStyle = static_cast<int16_t>(style);
    DrawBoard();
    const std::vector<int> empty = PagePixels(0);
    // A solid glyph covers the whole interior's top-left, so any leftover would show.
    for (int r = 1; r <= 6; ++r) FontTable['@'][r] = static_cast<int16_t>(0xFE00);
    Player1Symbol = Player2Symbol = "@";
    const int cells[][2] = {{1, 1}, {30, 1}, {1, 18}, {30, 18}, {7, 4}, {8, 4}};
    for (const auto& cell : cells) DrawCellSymbol(cell[0], cell[1], 1);
    FilledBox(70, 40, 78, 48, 14);  // a whole interior changed, not just the glyph
    for (const auto& cell : cells) EraseCell(cell[0], cell[1]);
    EXPECT_EQ(PagePixels(0), empty) << "style " << style;
  }
}

TEST_F(BoardView, RedrawShowsTheMoveListUpToItsFirstGap) {
  GridStyle = 0;
  FillScreen(4);
  RedrawGameScreen();
  const std::vector<int> board = PagePixels(0);
  for (int x = 10; x <= 308; ++x) {
    for (int y = 10; y <= 188; ++y) {
      if (!OnGridLine(x) && !OnGridLine(y)) {
        ASSERT_EQ(PagePixel(0, x, y), 0) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(PagePixels(1), board);  // the backdrop holds the redrawn screen

  // Moves after the first empty entry are not part of the game.
  MoveList(2, 1) = 5;
  MoveList(2, 2) = 5;
  RedrawGameScreen();
  EXPECT_EQ(PagePixels(0), board);

  // All 540 cells, player 1 on the odd moves: each cell shows its player's colour.
  int n = 0;
  for (int row = 1; row <= FieldRows; ++row) {
    for (int column = 1; column <= FieldColumns; ++column) {
      ++n;
      MoveList(n, 1) = static_cast<int16_t>(column);
      MoveList(n, 2) = static_cast<int16_t>(row);
    }
  }
  Player2Symbol = "X";
  RedrawGameScreen();
  n = 0;
  for (int row = 1; row <= FieldRows; ++row) {
    for (int column = 1; column <= FieldColumns; ++column) {
      ++n;
      ASSERT_EQ(PagePixel(0, 10 * column + 1, 10 * row + 1), n % 2 == 1 ? 12 : 9) << n;
    }
  }
  EXPECT_EQ(PagePixels(1), PagePixels(0));
}

}  // namespace
