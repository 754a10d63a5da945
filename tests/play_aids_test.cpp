// The port's two play aids: drawn on the screen when on, absent when off, and never a change
// to the game itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/main_loop.h"
#include "core/take_back.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "support/game.h"
#include "support/testing.h"
#include "ui/board_view.h"
#include "ui/frames.h"

namespace {

constexpr int MarkColour = 14;

void RunMainLoop() {
  MainLoop();
}

class PlayAids : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareGameScreen();
    ClearGame();
    PlayerMode = 0;
  }
  void TearDown() override {
    MarkLastMove = false;
    KeyboardCursor = true;
    ComputerPace = 0;
    GridStyle = 1;
  }
};

// The frame on the rim of cell (c, r)'s interior: 32 pixels.
bool IsRim(int x, int y, int c, int r) {
  const bool inside = x >= 10 * c && x <= 10 * c + 8 && y >= 10 * r && y <= 10 * r + 8;
  return inside && (x == 10 * c || x == 10 * c + 8 || y == 10 * r || y == 10 * r + 8);
}

struct Played {
  std::vector<int> screen;
  std::vector<int> moves;  // the move list's columns and rows
};

// Two moves of the human, each answered by the computer, from the same start every time.
Played PlayTwoMoves(bool mark) {
  ClearGame();
  DrawBoard();
  MarkLastMove = mark;
  Randomize(7);
  EXPECT_EQ(RunWithScript("click 155 95\nwait 0.5\nclick 175 95\nwait 0.5\n", RunMainLoop), 3);
  Played played{PagePixels(0), {}};
  for (int n = 1; n <= MoveCount; ++n) {
    played.moves.push_back(MoveList(n, 1));
    played.moves.push_back(MoveList(n, 2));
  }
  return played;
}

TEST_F(PlayAids, TheComputersLastStoneIsFramedOnlyWithTheAidOn) {
  for (const int style : {1, 2}) {
    GridStyle = static_cast<int16_t>(style);
    const Played off = PlayTwoMoves(false);
    const Played on = PlayTwoMoves(true);
    ASSERT_EQ(MoveCount, 4);
    EXPECT_EQ(on.moves, off.moves) << "the aid never changes the game";
    const int c = MoveList(4, 1), r = MoveList(4, 2);
    // The screens differ in the frame around the computer's last stone alone; the frame around
    // its first answer went with the human's next move.
    int framed = 0, elsewhere = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const size_t i = static_cast<size_t>(y) * 320 + x;
        if (IsRim(x, y, c, r)) {
          framed += on.screen[i] == MarkColour && off.screen[i] != MarkColour;
        } else {
          elsewhere += on.screen[i] != off.screen[i];
        }
      }
    EXPECT_EQ(framed, 32) << "grid style " << style;
    EXPECT_EQ(elsewhere, 0) << "grid style " << style;
    EXPECT_TRUE(CellShows(c, r, static_cast<int>(Player2Colour)));
  }
}

TEST_F(PlayAids, TheFrameSurvivesARedrawAndGoesWithATakeBack) {
  GridStyle = 2;
  PlayTwoMoves(true);
  const int c = MoveList(4, 1), r = MoveList(4, 2);
  RedrawGameScreen();  // as after a change of the grid style or the players' colours
  EXPECT_EQ(CountPixels(10 * c, 10 * r, 10 * c + 8, 10 * r + 8, MarkColour), 32);
  EXPECT_EQ(CountPixels(0, 0, 319, 199, MarkColour), 32);
  TakeBack();
  EXPECT_EQ(CountPixels(0, 0, 319, 199, MarkColour), 0);
  // The stones that stay look as if the frame had never been there.
  const std::vector<int> afterTakeBack = PagePixels(0);
  RedrawGameScreen();
  EXPECT_EQ(PagePixels(0), afterTakeBack);
}

// Stones on the screen after a while of computer against computer.
int StonesShownAfter(float pace, const char* wait) {
  ClearGame();
  DrawBoard();
  PlayerMode = 1;
  ComputerPace = pace;
  Randomize(3);
  // The pointer off the whole positions, where the game's wait would hold the computer up.
  EXPECT_EQ(RunWithScript(std::string("move 101 101\n") + wait + "\n", RunMainLoop), 3);
  int shown = 0;
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r)
      shown += CellShows(c, r, static_cast<int>(Player1Colour)) ||
               CellShows(c, r, static_cast<int>(Player2Colour));
  return shown;
}

TEST_F(PlayAids, TheComputersPaceLetsAGameBeWatched) {
  // Paced at one move a second, 3.5 seconds show the moves at 0, 1, 2 and 3 seconds.
  EXPECT_EQ(StonesShownAfter(1, "wait 3.5"), 4);
  EXPECT_EQ(MoveCount, 4);
  // Without it the computer fills the board with stones in the same time.
  EXPECT_GT(StonesShownAfter(0, "wait 3.5"), 20);
}

TEST_F(PlayAids, ATakeBackOfComputerAgainstComputerLeavesTheFrame) {
  MarkLastMove = true;
  ASSERT_EQ(StonesShownAfter(1, "wait 3.5"), 4);
  const int c = MoveList(4, 1), r = MoveList(4, 2);
  SaveBackdrop();  // as the menu bar does when it opens
  TakeBack();      // removes nothing in this mode
  EXPECT_EQ(MoveCount, 4);
  EXPECT_EQ(CountPixels(10 * c, 10 * r, 10 * c + 8, 10 * r + 8, MarkColour), 32);
  EXPECT_EQ(CountPixels(0, 0, 319, 199, MarkColour), 32);
}

constexpr int CursorColour = 15;

// Human against human from an empty board, the pointer on cell (15, 9), then the script.
std::vector<int> PlayByKeys(const std::string& keys) {
  ClearGame();
  DrawBoard();
  PlayerMode = 2;
  EXPECT_EQ(RunWithScript("move 155 95\nwait 0.2\n" + keys + "wait 0.2\n", RunMainLoop), 3);
  return PagePixels(0);
}

int CursorPixels(int c, int r) {
  return CountPixels(10 * c, 10 * r, 10 * c + 8, 10 * r + 8, CursorColour);
}

TEST_F(PlayAids, TheArrowKeysMoveACellCursorAndEnterPutsAStoneUnderIt) {
  const std::vector<int> untouched = PlayByKeys("");
  // The first arrow shows the cursor under the pointer, the next ones move it.
  const std::vector<int> moved = PlayByKeys("key RIGHT\nkey RIGHT\nkey DOWN\n");
  int framed = 0, elsewhere = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const size_t i = static_cast<size_t>(y) * 320 + x;
      if (IsRim(x, y, 16, 10)) {
        framed += moved[i] == CursorColour;
      } else {
        elsewhere += moved[i] != untouched[i];
      }
    }
  EXPECT_EQ(framed, 32);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(MoveCount, 0);

  // Enter puts the stone there and the cursor waits for the next arrow, which shows it again;
  // the cursor goes with the mouse, and Space plays as Enter does.
  PlayByKeys("key RIGHT\nkey RIGHT\nkey DOWN\nkey ENTER\n");
  EXPECT_EQ(Board(16, 10), 1);
  EXPECT_EQ(MoveCount, 1);
  EXPECT_EQ(CursorPixels(16, 10), 0);
  EXPECT_TRUE(CellShows(16, 10, static_cast<int>(Player1Colour)));
  PlayByKeys("key RIGHT\nkey RIGHT\nkey DOWN\nkey ENTER\nkey LEFT\n");
  EXPECT_EQ(CursorPixels(16, 10), 32);
  EXPECT_TRUE(CellShows(16, 10, static_cast<int>(Player1Colour)));
  PlayByKeys("key RIGHT\nkey RIGHT\nkey DOWN\nkey ENTER\nkey LEFT\nmove 100 100\n");
  EXPECT_EQ(CountPixels(10, 10, 309, 189, CursorColour), 0);
  PlayByKeys("key RIGHT\nkey ENTER\nkey LEFT\nkey LEFT\nkey SPACE\n");
  EXPECT_EQ(Board(15, 9), 1);
  EXPECT_EQ(Board(14, 9), 2);
  // At the field's edge the cursor stays on the field.
  PlayByKeys("move 15 15\nkey UP\nkey UP\nkey LEFT\n");
  EXPECT_EQ(CursorPixels(1, 1), 32);
}

TEST_F(PlayAids, WithTheCursorOffKeysChangeNothingAndOtherKeysWaitTheirTurn) {
  const std::vector<int> untouched = PlayByKeys("");
  KeyboardCursor = false;
  EXPECT_EQ(PlayByKeys("key RIGHT\nkey ENTER\n"), untouched);
  EXPECT_EQ(MoveCount, 0);
  KeyboardCursor = true;
  // A letter typed while playing is still there for the next dialog that reads the keyboard.
  PlayByKeys("type a\nkey RIGHT\nkey ENTER\n");
  EXPECT_EQ(MoveCount, 1);
  EXPECT_EQ(InKey(), "a");
}

}  // namespace
