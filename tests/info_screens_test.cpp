// The game description and about pages: their lines and how they close.
#include "ui/info_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "support/testing.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

class InfoScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7);
    LoadGameFont();
    PrepareMouse();
  }
};

// The first lit column of a text line's six rows, or -1.
int FirstLitColumn(int y) {
  for (int x = 2; x <= 316; ++x)
    for (int r = 0; r < 6; ++r)
      if (PagePixel(0, x, y + r) != 0) return x;
  return -1;
}

struct Line {
  int y, colour;
  const char* text;
};

TEST_F(InfoScreens, AnyButtonClosesEitherPage) {
  struct Case {
    void (*page)();
    const char* button;
    int buttons;
  } cases[] = {
      {ShowGameDescription, "left", 1},
      {ShowGameDescription, "right", 2},
      {ShowGameDescription, "middle", 4},
      {ShowAbout, "left", 1},
      {ShowAbout, "right", 2},
      {ShowAbout, "middle", 4},
  };
  for (const auto& c : cases) {
    MouseHostButtons(0);
    ShowMouse(1);  // the pointer is on when the menu runs the command
    const int64_t start = VirtualMilliseconds();
    const std::string script =
        std::string("move 100 100\nwait 0.3\nmove 150 120\nwait 0.3\ndown ") + c.button + "\n";
    EXPECT_EQ(RunWithScript(script, c.page), 0) << c.button;
    // Moving the pointer did not close it; the press did, without waiting for the release.
    EXPECT_GE(VirtualMilliseconds() - start, 600) << c.button;
    EXPECT_EQ(MouseState.Buttons, c.buttons) << c.button;
    EXPECT_TRUE(MousePointerVisible());
    ShowMouse(0);
  }
  // Without a press the page stays until the script runs out.
  MouseHostButtons(0);
  EXPECT_EQ(RunWithScript("move 10 10\nmove 300 190\nwait 1\n", ShowAbout), 3);
}

// The page as its lines describe it: a full-screen panel and the texts at x = 20.
void ExpectPage(void (*page)(), const std::vector<Line>& lines) {
  FillScreen(4);
  SaveBackdrop();
  FillScreen(5);  // the open menu, which the page removes first
  ASSERT_EQ(RunWithScript("down right\n", page), 0);
  const std::vector<int> shown = PagePixels(0);
  EXPECT_EQ(PagePixels(1), std::vector<int>(320 * 200, 4));  // the backdrop is left alone
  DrawRaisedFrame(0, 0, 319, 199, 0);
  for (const Line& line : lines) DrawText(20, line.y, line.colour, line.text);
  EXPECT_EQ(shown, PagePixels(0));
}

TEST_F(InfoScreens, GameDescriptionLines) {
  ExpectPage(ShowGameDescription, {
                                      {20, 15, "QUINTRIX - GAME DESCRIPTION"},
                                      {40, 7, "The game objective is to get a straight line"},
                                      {55, 7, "of five connected symbols before your opponent"},
                                      {70, 7, "does. Such lines can be made in horizontal"},
                                      {85, 7, "vertical and diagonal direction."},
                                      {100, 7, "In the options menu you can change to two"},
                                      {115, 7, "player mode, and there are many more settings"},
                                      {130, 7, "to manipulate. If you need help on that, then"},
                                      {145, 7, "just try anything, or ask your mother."},
                                      {165, 15, "HAVE FUN PLAYING QUINTRIX!"},
                                  });
  // The longest line ends well inside the panel.
  for (int y = 55; y <= 60; ++y)
    for (int x = 297; x <= 316; ++x) EXPECT_EQ(PagePixel(0, x, y), 0) << x << "," << y;
}

TEST_F(InfoScreens, AboutPageLinesUpItsCredits) {
  ASSERT_EQ(RunWithScript("down left\n", ShowAbout), 0);
  // Titles in white at the top, everything else light grey.
  EXPECT_EQ(FirstLitColumn(20), 20);
  EXPECT_EQ(FirstLitColumn(32), 20);
  for (int y : {20, 32, 50, 65, 80, 90, 105, 115, 130, 145, 155}) {
    int lit = 0;
    for (int r = 0; r < 6; ++r) {
      for (int x = 20; x <= 316; ++x) {
        const int pixel = PagePixel(0, x, y + r);
        if (pixel == 0) continue;
        ++lit;
        EXPECT_EQ(pixel, y <= 32 ? 15 : 7) << x << "," << y + r;
      }
    }
    EXPECT_GT(lit, 0) << y;
  }
  // Names follow their arrows in column 17, and so do the indented "for" lines under them;
  // the arrows of the credit and both thanks lines stand in column 15.
  const int arrow = 20 + 6 * 15;
  const int name = 20 + 6 * 17;
  EXPECT_EQ(FirstLitColumn(90), name);
  EXPECT_EQ(FirstLitColumn(115), name);
  EXPECT_EQ(FirstLitColumn(105), arrow + 1);  // the arrow's glyph starts one pixel in
  for (int y : {65, 80}) {
    for (int r = 0; r < 6; ++r) {
      for (int x = arrow; x < name; ++x) {
        EXPECT_EQ(PagePixel(0, x, y + r), PagePixel(0, x, 105 + r)) << x << "," << y + r;
      }
    }
  }
  // Nothing between the lines but the black panel.
  for (int x = 2; x <= 316; ++x) EXPECT_EQ(PagePixel(0, x, 126), 0);
}

}  // namespace
