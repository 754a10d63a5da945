// The grid style and the player mode dialogs: their click areas to the pixel, the state each
// click leaves, and the game screen they leave behind.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "core/working_dir.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "settings/dialogs.h"
#include "settings/options.h"
#include "support/testing.h"
#include "ui/board_view.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

// The dialogs wait for clicks; a script that ends leaves a dialog open as it was.
constexpr int StillOpen = 3;

class Dialogs : public ::testing::Test {
 protected:
  // gtest runs this once per test, but the tests that loop over cases call it again for each case.
  // It therefore puts back the globals the dialogs change, so one case's clicks cannot leak into
  // the next.
  void SetUp() override {
    SetScreenMode(7);
    PrepareMouse();
    WorkingDir = GameFile("");
    LoadFont();
    Player1Colour = 12, Player1Symbol = "X";
    Player2Colour = 9, Player2Symbol = "O";
    GridStyle = 1;
    PlayerMode = 0;
    ClearBoard();
    for (int n = 1; n <= MaxMoves; ++n) MoveList(n, 1) = MoveList(n, 2) = 0;
    // Column 3, row 15 is drawn at x 30 to 38, y 150 to 158, since cells are 10 pixels apart. The
    // pixel counts further down rely on these places, the second stone being at x 40 to 48.
    MoveList(1, 1) = 3, MoveList(1, 2) = 15;  // below the dialogs' panels
    MoveList(2, 1) = 4, MoveList(2, 2) = 15;
    MoveCount = 2;
    RedrawGameScreen();
    // A mark only the backdrop has: it shows whether the board was redrawn from the model.
    Point(5, 100, 14);
    // The copy comes after the mark is drawn, so both pages carry it. A dialog that merely put the
    // backdrop back would leave colour 14 at (5, 100), while a real redraw turns it to 0.
    CopyPage(0, 1);
    ShowMouse(1);
  }
};

// The click's x as the driver reports it: two units per pixel, so halves are reachable.
std::string ClickAt(float x, float y) {
  // Driver units are whole numbers, so x 110.5 becomes 221 and stays distinct from 110 (220) and
  // 111 (222). A fraction in y is cut off.
  return "driver " + std::to_string(static_cast<int>(2 * x)) + " " +
         std::to_string(static_cast<int>(y)) + "\nwait 0.05\ndown\nwait 0.05\nup\nwait 0.05\n";
}

// The wait gives the dialog time to return after the click; if the script ended first, the run
// would report StillOpen instead of 0.
constexpr const char* GridOk = "click 160 132\nwait 1\n";

TEST_F(Dialogs, GridStyleBoxesAnswerInsideTheirColumnBand) {
  struct Case {
    float x, y;
    int style;
  } cases[] = {
      {115, 57, 0},  {115, 69, 0},   {115, 70, 2},   {115, 71, 2},  {115, 72, 1},
      {115, 84, 1},  {115, 85, 2},   {115, 86, 2},   {115, 87, 2},  {115, 100, 2},
      {115, 101, 2}, {115, 102, 3},  {115, 114, 3},  {115, 115, 2}, {110, 60, 2},
      {121, 60, 2},  {110.5, 60, 0}, {120.5, 60, 0}, {115, 56, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    // Starting from 2 makes a missed click read back as 2. Hits need x strictly between 110 and
    // 121, and the boxes repeat every 15 rows: y 57 to 69 gives 0, 72 to 84 gives 1, 102 to 114
    // gives 3.
    GridStyle = 2;
    EXPECT_EQ(RunWithScript(ClickAt(c.x, c.y), GridStyleDialog), StillOpen);
    EXPECT_EQ(GridStyle, c.style) << "click at " << c.x << ", " << c.y;
    // Exactly one box is marked, the chosen one, and the board is not redrawn yet.
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(CountPixels(112, 60 + 15 * p, 118, 65 + 15 * p, 9) > 0, p == c.style) << p;
    }
    EXPECT_EQ(PagePixel(0, 5, 100), 14);
  }
}

TEST_F(Dialogs, GridStyleOkRedrawsTheBoardOnceEvenUnchanged) {
  // SetUp leaves style 1, so the first pass presses OK with nothing changed and must still get a
  // redraw. The second pass picks box 2 first.
  for (const int chosen : {1, 2}) {
    SetUp();
    const std::string script = (chosen == 2 ? ClickAt(115, 90) : "") + GridOk;
    EXPECT_EQ(RunWithScript(script, GridStyleDialog), 0);
    EXPECT_EQ(GridStyle, chosen);
    EXPECT_EQ(PagePixel(0, 5, 100), 0) << "redrawn from the model";
    EXPECT_EQ(PagePixel(0, 14, 14), chosen == 2 ? 8 : 0);  // cell (1, 1)
    EXPECT_GT(CountPixels(30, 150, 38, 158, 12), 0) << "the stones are drawn again";
    EXPECT_TRUE(MousePointerVisible());
    // Page 1 must have been brought up to date too, or it would still hold the old board and the
    // mark. Every fifth pixel each way is compared.
    for (int y = 0; y < 200; y += 5)
      for (int x = 0; x < 320; x += 5) ASSERT_EQ(PagePixel(0, x, y), PagePixel(1, x, y));
  }
}

TEST_F(Dialogs, OnlyTheLeftButtonAloneClicks) {
  // Driver x 230 is pixel 115, inside the column of grid style boxes. A left click at y 60 would
  // choose style 0 and one at y 90 style 2, so an accepted click would show against the starting
  // style 1.
  const std::string rightClick = "driver 230 60\nwait 0.05\ndown right\nwait 0.05\nup right\n";
  // The left button goes down while the right is already held and comes up first, so it is at no
  // time pressed alone.
  const std::string both =
      "driver 230 90\nwait 0.05\ndown right\ndown left\nwait 0.05\nup left\nup right\n";
  for (void (*dialog)() : {GridStyleDialog, PlayerModeDialog}) {
    SetUp();
    EXPECT_EQ(RunWithScript(rightClick + both + "wait 0.2\n", dialog), StillOpen);
    EXPECT_EQ(GridStyle, 1);
    EXPECT_EQ(PlayerMode, 0);
  }
}

TEST_F(Dialogs, PlayerModeBoxes) {
  struct Case {
    float x, y;
    int mode;
  } cases[] = {
      {55, 51, 0}, {55, 63, 0}, {55, 64, 1}, {55, 65, 1}, {55, 66, 1},   {55, 78, 1},   {55, 81, 2},
      {55, 93, 2}, {55, 94, 1}, {50, 55, 1}, {61, 55, 1}, {50.5, 55, 0}, {60.5, 90, 2}, {55, 50, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    // As with the grid style, the middle value exposes misses: they read back as 1. Hits need x
    // strictly between 50 and 61, with y 51 to 63 for mode 0 and 81 to 93 for mode 2.
    PlayerMode = 1;
    EXPECT_EQ(RunWithScript(ClickAt(c.x, c.y), PlayerModeDialog), StillOpen);
    EXPECT_EQ(PlayerMode, c.mode) << "click at " << c.x << ", " << c.y;
    for (int q = 0; q < 3; ++q) {
      EXPECT_EQ(CountPixels(52, 54 + 15 * q, 58, 59 + 15 * q, 9) > 0, q == c.mode) << q;
    }
  }
}

// The outer top-left ring of a swatch: light grey raised, dark grey pressed.
bool SwatchPressed(int row, int m) {
  // Swatch m starts at x 121 + 9 * m, so swatch 1 is at 130 and swatch 15 at 256.
  return PagePixel(0, 121 + 9 * m, row == 1 ? 105 : 120) == 8;
}

TEST_F(Dialogs, PlayerColourSwatches) {
  struct Case {
    float x, y;
    int colour1, colour2;
  } cases[] = {
      {139, 110, 2, 9},    {138, 110, 1, 9},  {130, 110, 12, 9},  {130.5, 110, 1, 9},
      {264.5, 110, 15, 9}, {265, 110, 12, 9}, {200, 105, 12, 9},  {200, 106, 8, 9},
      {200, 113, 8, 9},    {200, 114, 12, 9}, {200, 121, 12, 8},  {200, 128, 12, 8},
      {200, 129, 12, 9},   {200, 120, 12, 9}, {235, 125, 12, 12},  // the same as player 1
  };
  // The expected colour is (x - 121) / 9 rounded down: 138 gives 1, 139 gives 2, 200 gives 8.
  // Clicks count strictly between x 130 and 265, at y 106 to 113 for player 1 and 121 to 128 for
  // player 2.
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(RunWithScript(ClickAt(c.x, c.y), PlayerModeDialog), StillOpen);
    SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
    EXPECT_EQ(Player1Colour, c.colour1);
    EXPECT_EQ(Player2Colour, c.colour2);
    for (int m = 1; m <= 15; ++m) {
      EXPECT_EQ(SwatchPressed(1, m), m == c.colour1) << "upper swatch " << m;
      EXPECT_EQ(SwatchPressed(2, m), m == c.colour2) << "lower swatch " << m;
    }
    // The symbol shows in its player's colour.
    EXPECT_GT(CountPixels(112, 106, 118, 111, c.colour1), 0);
    EXPECT_GT(CountPixels(112, 121, 118, 126, c.colour2), 0);
  }
}

TEST_F(Dialogs, TypingASymbol) {
  struct Case {
    const char* keys;
    const char* symbol;
  } cases[] = {
      {"type AB\nkey ENTER\n", "A"},  // a second character has no effect
      {"type A\nkey BACKSPACE\ntype Z\nkey ENTER\n", "Z"},
      {"key ENTER\n", ""},
      {"key ESC\nkey LEFT\nkey TAB\ntype *\nkey ENTER\n", "*"},
  };
  for (const auto& c : cases) {
    SetUp();
    // The click lands on player 2's symbol box and opens the entry that receives the keys.
    const std::string script = ClickAt(115, 125) + c.keys + "wait 0.1\n";
    // Enter ends the symbol entry but not the dialog, which goes on waiting for clicks.
    EXPECT_EQ(RunWithScript(script, PlayerModeDialog), StillOpen);
    // Enter alone leaves an empty symbol and does not bring back the old "O". Backspace makes room
    // for another character, while Escape, Left and Tab neither end the entry nor add to it.
    EXPECT_EQ(Player2Symbol, c.symbol) << c.keys;
    EXPECT_EQ(Player1Symbol, "X");
    EXPECT_EQ(CountPixels(50, 140, 135, 160, 7), 0) << "the prompt is gone after Enter";
  }
}

TEST_F(Dialogs, TheSymbolPromptShowsWhileTyping) {
  // No key follows the click, so the script ends with the entry still open and the prompt on
  // screen.
  EXPECT_EQ(RunWithScript(ClickAt(115, 110) + "wait 0.1\n", PlayerModeDialog), StillOpen);
  EXPECT_GT(CountPixels(50, 140, 135, 146, 7), 0);
  EXPECT_GT(CountPixels(50, 150, 135, 156, 7), 0);
  EXPECT_EQ(CountPixels(112, 105, 118, 112, 12), 0) << "the box is cleared for the entry";
}

TEST_F(Dialogs, PlayerModeOkRedrawsTheStonesInTheNewLook) {
  // Enter has to close the symbol entry before the next clicks. Then x 131 picks colour 1, since
  // (131 - 121) / 9 rounds down to 1, y 85 picks mode 2, and the last click is on OK.
  const std::string script = ClickAt(115, 110) + "type @\nkey ENTER\n" + ClickAt(131, 110) +
                             ClickAt(55, 85) + "click 160 150\nwait 1\n";
  EXPECT_EQ(RunWithScript(script, PlayerModeDialog), 0);
  EXPECT_EQ(PlayerMode, 2);
  EXPECT_EQ(Player1Symbol, "@");
  EXPECT_EQ(Player1Colour, 1);
  EXPECT_EQ(MoveCount, 2) << "the game goes on";
  EXPECT_GT(CountPixels(30, 150, 38, 158, 1), 0);
  // No pixel of the old colour 12 may remain where the first stone stands.
  EXPECT_EQ(CountPixels(30, 150, 38, 158, 12), 0);
  EXPECT_EQ(PagePixel(0, 5, 100), 0) << "redrawn from the model";
  EXPECT_TRUE(MousePointerVisible());
}

TEST_F(Dialogs, AnEmptySymbolDrawsNoStones) {
  const std::string script = ClickAt(115, 110) + "key ENTER\nclick 160 150\nwait 1\n";
  EXPECT_EQ(RunWithScript(script, PlayerModeDialog), 0);
  EXPECT_EQ(Player1Symbol, "");
  // Both bounds are inclusive, so the area is 9 by 9 pixels and a count of 81 means the whole cell
  // is black.
  EXPECT_EQ(CountPixels(30, 150, 38, 158, 0), 81);
  EXPECT_GT(CountPixels(40, 150, 48, 158, 9), 0);
}

TEST_F(Dialogs, Screenshots) {
  SetUp();
  EXPECT_EQ(RunWithScript("wait 0.1\nshot grid_style_dialog.png\n", GridStyleDialog), StillOpen);
  SetUp();
  // The click leaves player 2's symbol entry open, so the picture includes the prompt.
  EXPECT_EQ(RunWithScript(ClickAt(115, 125) + "shot player_mode_dialog.png\n", PlayerModeDialog),
            StillOpen);
}

}  // namespace
