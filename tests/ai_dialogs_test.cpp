// The computer player's dialog, the suggested move and the chance-of-winning panel, on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/advice.h"
#include "ai/settings_dialog.h"
#include "ai/win_chance.h"
#include "core/board.h"
#include "platform/headless/headless.h"
#include "platform/host/png.h"
#include "platform/pc/clock.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "support/testing.h"
#include "ui/frames.h"
#include "ui/mouse.h"

namespace {

constexpr int Backdrop = 5;

bool HaveFont() {
  return std::filesystem::exists(GameFile("QUINTRIX.FNT"));
}

class AiScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7);
    LoadMouseCaller();
    InitMouse();
    if (HaveFont()) LoadGameFont();
    FillScreen(Backdrop);
    SaveBackdrop();
    FillScreen(0);  // whatever a menu left on the screen: the backdrop replaces it
    ShowMouse(1);   // as in the game, where the commands are called with the pointer shown
    ClearBoard();
    MoveCount = 0;
    CurrentPlayer = 1;
    ComputerIQ = 100;
    Strategy = 2;
    SpecialDensity = 1;
    Player1Colour = 12, Player1Symbol = "X";
    Player2Colour = 9, Player2Symbol = "O";
  }
};

// The last column of the IQ bar, or 61 when there is none.
int IQBarEnd() {
  int end = 61;
  while (end < 200 && PagePixel(0, end + 1, 60) == 9) ++end;
  return end;
}

// A click already down at the dialog's first reading on a whole driver position would go
// unseen, as in the game; the scripts let the dialog start first.
const std::string Settle = "wait 0.2\n";
const std::string OK = "wait 0.2\nclick 160 150\nwait 0.8\n";

TEST_F(AiScreens, TheIQBarFollowsTheButtonsWithinItsLimits) {
  struct Case {
    int start;
    const char* clicks;
    int iq, barEnd;
  } cases[] = {
      {100, "", 100, 159},
      {100, "click 196 60\n", 100, 159},
      {0, "click 176 60\n", 0, 62},
      {0, "click 196 60\n", 10, 72},  // 71.7 lands on 72
      {50, "click 176 60\nwait 0.3\nclick 176 60\n", 30, 91},
      {10, "click 176 60\nwait 0.3\nclick 196 60\nwait 0.3\nclick 196 60\n", 20, 81},
      {40, "click 176 60 right\nwait 0.3\nclick 196 60 middle\n", 40, 101},
      {40,
       "click 170 60\nwait 0.3\nclick 182 60\nwait 0.3\nclick 196 55\nwait 0.3\n"
       "click 196 67\n",
       40, 101},  // the buttons' outer edges
  };
  for (const auto& c : cases) {
    ComputerIQ = static_cast<int16_t>(c.start);
    ASSERT_EQ(RunWithScript(Settle + std::string(c.clicks) + OK, ComputerPlayerDialog), 0)
        << c.clicks;
    EXPECT_EQ(ComputerIQ, c.iq) << c.start << " then " << c.clicks;
    EXPECT_EQ(IQBarEnd(), c.barEnd) << c.start << " then " << c.clicks;
    EXPECT_EQ(CountPixels(62, 57, c.barEnd, 64, 9), (c.barEnd - 61) * 8) << "a solid bar";
    EXPECT_EQ(CountPixels(c.barEnd + 1, 57, 159, 64, 0), (159 - c.barEnd) * 8) << "cleared behind";
    EXPECT_TRUE(MousePointerVisible());
  }
}

TEST_F(AiScreens, StrategyBoxesAnswerOnlyInsideTheirRows) {
  struct Case {
    int x, y, strategy;
  } cases[] = {
      {128, 75, 0},  {128, 87, 0},  {128, 88, 2}, {128, 90, 1},  {128, 102, 1},
      {128, 105, 2}, {128, 115, 2}, {128, 80, 0}, {124, 95, 1},  {133, 95, 1},
      {123, 80, 2},  {134, 80, 2},  {128, 40, 2}, {128, 160, 2},
  };
  for (const auto& c : cases) {
    Strategy = 2;
    const std::string click = "click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    ASSERT_EQ(RunWithScript(Settle + click + OK, ComputerPlayerDialog), 0);
    EXPECT_EQ(Strategy, c.strategy) << c.x << "," << c.y;
  }
  // y 116 and 117 lie in the third box but below its rows: Defensive stays.
  for (const int y : {116, 117}) {
    Strategy = 1;
    ASSERT_EQ(
        RunWithScript(Settle + "click 128 " + std::to_string(y) + "\n" + OK, ComputerPlayerDialog),
        0);
    EXPECT_EQ(Strategy, 1) << y;
  }
}

TEST_F(AiScreens, OnlyTheChosenStrategyIsMarked) {
  if (!HaveFont()) GTEST_SKIP() << "no font";
  ASSERT_EQ(
      RunWithScript(Settle + "click 128 95\nwait 0.3\nclick 128 116\n" + OK, ComputerPlayerDialog),
      0);
  ASSERT_EQ(Strategy, 1);
  for (int i = 1; i <= 3; ++i) {
    const int marks = CountPixels(125, 62 + 15 * i, 131, 69 + 15 * i, 9);
    if (i == 2) {
      EXPECT_GT(marks, 0);
    } else {
      EXPECT_EQ(marks, 0) << "box " << i;
    }
  }
}

TEST_F(AiScreens, TheDensityBoxTogglesAndTwoClicksRestoreIt) {
  auto box = [] {
    std::vector<int> pixels;
    for (int x = 60; x <= 71; ++x)
      for (int y = 122; y <= 134; ++y) pixels.push_back(PagePixel(0, x, y));
    return pixels;
  };
  ASSERT_EQ(RunWithScript(Settle + OK, ComputerPlayerDialog), 0);
  const std::vector<int> first = box();
  ASSERT_EQ(RunWithScript(Settle + "click 65 128\n" + OK, ComputerPlayerDialog), 0);
  EXPECT_EQ(SpecialDensity, 0);
  EXPECT_EQ(CountPixels(62, 124, 68, 131, 0), 7 * 8) << "the mark is wiped";
  ASSERT_EQ(RunWithScript(Settle + "click 65 128\n" + OK, ComputerPlayerDialog), 0);
  EXPECT_EQ(SpecialDensity, 1);
  SpecialDensity = 1;
  ASSERT_EQ(
      RunWithScript(Settle + "click 65 128\nwait 0.3\nclick 65 128\n" + OK, ComputerPlayerDialog),
      0);
  EXPECT_EQ(SpecialDensity, 1);
  EXPECT_EQ(box(), first);
  if (HaveFont()) {
    EXPECT_GT(CountPixels(62, 124, 68, 131, 9), 0);
  }
  // On the box's edge nothing changes.
  ASSERT_EQ(
      RunWithScript(Settle + "click 60 128\nwait 0.3\nclick 65 134\n" + OK, ComputerPlayerDialog),
      0);
  EXPECT_EQ(SpecialDensity, 1);
}

TEST_F(AiScreens, TheDialogEndsOnlyInsideOK) {
  struct Case {
    int x, y, status;
  } cases[] = {
      {140, 150, 3}, {180, 150, 3}, {160, 141, 3}, {160, 160, 3},
      {141, 142, 0}, {179, 159, 0}, {160, 150, 0},
  };
  for (const auto& c : cases) {
    const std::string click = "click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    EXPECT_EQ(RunWithScript(Settle + click + "wait 1\n", ComputerPlayerDialog), c.status)
        << c.x << "," << c.y;
  }
  // A right click on OK is no click, and the OK press holds for half a second.
  EXPECT_EQ(RunWithScript(Settle + "click 160 150 right\nwait 1\n", ComputerPlayerDialog), 3);
  const int64_t start = VirtualMilliseconds();
  ASSERT_EQ(RunWithScript(Settle + "click 160 150\nwait 1\n", ComputerPlayerDialog), 0);
  // Released after 0.05 s, then half a second by the clock's ticks.
  EXPECT_GE(VirtualMilliseconds() - start, 50 + 450);
  EXPECT_EQ(CountPixels(49, 29, 270, 170, Backdrop), 0) << "the dialog stays on the screen";
  EXPECT_GT(CountPixels(0, 0, 319, 28, Backdrop), 0) << "drawn over the backdrop";
}

// The chance panel's two bars: the columns of each bar's middle row in the player's colour.
int BarLength(int y, int colour) {
  return CountPixels(110, y, 230, y, colour);
}

TEST_F(AiScreens, TheChanceBarsShareOneHundredAndTenPixels) {
  // Before the first move: even.
  ASSERT_EQ(RunWithScript("click 160 100\n", ShowWinChance), 0);
  EXPECT_EQ(BarLength(97, 12), 56);  // 110 to 165
  EXPECT_EQ(BarLength(112, 9), 56);
  EXPECT_EQ(PagePixel(0, 165, 95), 12);
  EXPECT_EQ(PagePixel(0, 166, 100), 0);

  // After one move only player 1 has stones: a full bar and a single column.
  SetCell(15, 9, 1);
  ActivateNeighbourhood(15, 9, 1);
  MoveCount = 1;
  CurrentPlayer = 2;
  EXPECT_EQ(WinChanceOfPlayer1(), 1);
  ASSERT_EQ(RunWithScript("click 160 100\n", ShowWinChance), 0);
  EXPECT_EQ(BarLength(97, 12), 111);
  EXPECT_EQ(PagePixel(0, 220, 100), 12);
  EXPECT_EQ(BarLength(112, 9), 1);
  EXPECT_EQ(PagePixel(0, 110, 115), 9);

  // Alike stones far apart: even again.
  SetCell(5, 5, 2);
  ActivateNeighbourhood(5, 5, 1);
  MoveCount = 2;
  EXPECT_EQ(WinChanceOfPlayer1(), 0.5f);

  // Moves counted on a field without stones: no division by nothing.
  ClearBoard();
  MoveCount = 3;
  EXPECT_EQ(WinChanceOfPlayer1(), 0.5f);
}

TEST_F(AiScreens, OnlyALeftClickClosesTheChancePanel) {
  EXPECT_EQ(RunWithScript("click 160 100 right\nclick 10 10 middle\nwait 1\n", ShowWinChance), 3);
  EXPECT_EQ(RunWithScript("down right\nwait 0.1\ndown left\nwait 0.2\nup\n", ShowWinChance), 3)
      << "both buttons are no click";
  // It returns with the button still down.
  EXPECT_EQ(RunWithScript("move 160 100\ndown left\nwait 2\nup left\n", ShowWinChance), 0);
  ReadMouse();
  EXPECT_EQ(MouseState.Buttons, 1);
  EXPECT_TRUE(MousePointerVisible());
}

TEST_F(AiScreens, ASuggestionBlinksThePlayersSymbolAndLeavesAnEmptySquare) {
  const std::string dir = TemporaryDirectory();
  // In a human-against-human game the suggestion is for player 2, in player 2's colour.
  SetCell(10, 9, 1);
  ActivateNeighbourhood(10, 9, 1);
  MoveCount = 1;
  CurrentPlayer = 2;
  const std::string script =
      "wait 0.1\nshot " + dir + "a.png\nwait 0.27\nshot " + dir + "b.png\nwait 0.2\nwait 3\n";
  Randomize(4);
  const int64_t start = VirtualMilliseconds();
  ASSERT_EQ(RunWithScript(script, SuggestMove), 0);
  EXPECT_GE(VirtualMilliseconds() - start, 1200);
  const int c = MoveColumn, r = MoveRow;
  ASSERT_LE(std::abs(c - 10), 1);
  ASSERT_LE(std::abs(r - 9), 1);
  const int px = 10 * c - 1, py = 10 * r - 1;
  // The square in player 2's colour, its inside empty.
  EXPECT_EQ(CountPixels(px, py, px + 10, py + 10, 9), 40);
  EXPECT_EQ(CountPixels(px + 1, py + 1, px + 9, py + 9, 0), 81);
  // The neighbourhood stays activated.
  for (int dc = -1; dc <= 1; ++dc)
    for (int dr = -1; dr <= 1; ++dr) EXPECT_NE(Board(c + dc, r + dr), FreeFar);
  EXPECT_TRUE(MousePointerVisible());

  if (!HaveFont()) return;
  auto symbolPixels = [&](const std::string& file) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(ReadPng(dir + file, pixels, w, h));
    int n = 0;
    for (int x = px + 1; x <= px + 9; ++x)
      for (int y = py + 1; y <= py + 9; ++y)
        n += pixels[static_cast<size_t>(y) * w + x] == PaletteColour(9);
    return n;
  };
  EXPECT_GT(symbolPixels("a.png"), 0) << "shown";
  EXPECT_EQ(symbolPixels("b.png"), 0) << "hidden";
}

TEST_F(AiScreens, TheFirstSuggestionIsNearTheCentre) {
  for (int seed = 1; seed <= 30; ++seed) {
    ClearBoard();
    Randomize(static_cast<float>(seed));
    ASSERT_EQ(RunWithScript("wait 2\n", SuggestMove), 0);
    EXPECT_GE(MoveColumn, 12);
    EXPECT_LE(MoveColumn, 19);
    EXPECT_GE(MoveRow, 6);
    EXPECT_LE(MoveRow, 11);
    EXPECT_EQ(CountPixels(10 * MoveColumn - 1, 10 * MoveRow - 1, 10 * MoveColumn + 9,
                          10 * MoveRow + 9, 12),
              40);
  }
}

TEST_F(AiScreens, ASuggestionOnAFullFieldDrawsNothing) {
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r) SetCell(c, r, static_cast<int16_t>(1 + ((c / 2 + r) % 2)));
  MoveCount = MaxMoves;
  ASSERT_EQ(RunWithScript("wait 2\n", SuggestMove), 0);
  EXPECT_EQ(CountPixels(0, 0, 319, 199, Backdrop), 320 * 200);
  EXPECT_TRUE(MousePointerVisible());
}

}  // namespace
