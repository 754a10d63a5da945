// Taking moves back in the three player modes, on the board and on the screen.
#include "core/take_back.h"

#include <gtest/gtest.h>

#include "core/board.h"
#include "core/working_dir.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "support/game.h"
#include "support/testing.h"
#include "ui/board_view.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

// Four moves of a game, made as the main loop makes them.
constexpr int Cells[4][2] = {{5, 5}, {6, 5}, {5, 6}, {6, 6}};

class TakeBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7);
    LoadMouseCaller();
    InitMouse();
    WorkingDir = GameFile("");
    LoadFont();
    GridStyle = 1;
    ClearGame();
  }
  void Play(int moves) {
    PlayMoves(Cells, moves);
    // The menu bar is open over the game when the command runs.
    DrawRaisedFrame(0, 0, 319, 16, 0);
    ShowMouse(1);
  }
  static bool CellIs(int c, int r, int colour) {
    for (int x = 10 * c; x <= 10 * c + 8; ++x)
      for (int y = 10 * r; y <= 10 * r + 8; ++y)
        if (PagePixel(0, x, y) != colour) return false;
    return true;
  }
};

TEST_F(TakeBackTest, EachModeTakesBackItsShare) {
  struct Case {
    int mode, moves;
    int movesLeft, playerAfter;
  } cases[] = {
      // clang-format off
      {0, 4, 2, 1},  // the human's move and the computer's answer
      {2, 3, 2, 1},  // player 1 made the third move and plays it again
      {2, 4, 3, 2},
      {1, 4, 4, 1},  // computer against computer: nothing
      {0, 1, 1, 2},  // a single move is never taken back
      {2, 1, 1, 2},
      // clang-format on
  };
  for (const auto& c : cases) {
    SetUp();
    PlayerMode = static_cast<int16_t>(c.mode);
    Play(c.moves);
    TakeBack();
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.moves << " moves");
    EXPECT_EQ(MoveCount, c.movesLeft);
    EXPECT_EQ(CurrentPlayer, c.playerAfter);
    EXPECT_TRUE(MousePointerVisible());
    for (int n = 1; n <= 4; ++n) {
      const int col = Cells[n - 1][0], row = Cells[n - 1][1];
      if (n <= c.movesLeft) {
        EXPECT_EQ(MoveList(n, 1), col);
        EXPECT_EQ(Board(col, row), n % 2 == 1 ? 1 : 2);
        EXPECT_FALSE(CellIs(col, row, 0)) << "move " << n << " still shows its symbol";
      } else {
        EXPECT_EQ(MoveList(n, 1), 0);
        EXPECT_EQ(MoveList(n, 2), 0);
        if (n <= c.moves) {
          EXPECT_EQ(Board(col, row), FreeNear);
          EXPECT_TRUE(CellIs(col, row, 0));
        }
      }
    }
    if (c.moves >= 2) {
      // The open menu is gone and the backdrop holds the changed board.
      EXPECT_EQ(PagePixel(0, 100, 5), 0);
      for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 3) ASSERT_EQ(PagePixel(0, x, y), PagePixel(1, x, y));
    } else {
      EXPECT_EQ(PagePixel(0, 0, 0), 7) << "nothing at all happens with one move";
    }
  }
}

TEST_F(TakeBackTest, FreedCellsStayCandidatesEvenWithNoSymbolBeside) {
  PlayerMode = 0;
  Play(2);
  TakeBack();
  EXPECT_EQ(MoveCount, 0);
  EXPECT_EQ(Board(5, 5), FreeNear);
  EXPECT_EQ(Board(6, 5), FreeNear);
  EXPECT_EQ(Board(4, 4), FreeNear);  // activated by the removed move, not reset to FreeFar
  EXPECT_EQ(Board(8, 8), FreeFar);
}

TEST_F(TakeBackTest, ChessBoardCellsGetTheirOwnSquareBack) {
  GridStyle = 2;
  PlayerMode = 2;
  Play(4);
  TakeBack();  // (6, 6): c + r even, dark grey
  EXPECT_TRUE(CellIs(6, 6, 8));
  TakeBack();  // (5, 6): odd, black
  EXPECT_TRUE(CellIs(5, 6, 0));
  EXPECT_EQ(MoveCount, 2);
  EXPECT_EQ(CurrentPlayer, 1);
}

TEST_F(TakeBackTest, AMoveListNamingNoCellLeavesTheMarginAlone) {
  PlayerMode = 0;
  Play(2);
  MoveCount = 4;  // two more counted than recorded, as a damaged saved game could say
  TakeBack();
  EXPECT_EQ(MoveCount, 2);
  EXPECT_EQ(Board(0, 0), Border);
  EXPECT_EQ(Board(5, 5), 1);
}

}  // namespace
