// Pixel rules of the drawing primitives and the bevelled frames.
#include <gtest/gtest.h>

#include "platform/pc/video.h"
#include "support/testing.h"
#include "ui/frames.h"

namespace {

class Primitives : public ::testing::Test {
 protected:
  // The tests count on page 0 being all colour 0 after this: many of them expect 0 where nothing
  // was drawn.
  void SetUp() override { SetScreenMode(7); }
};

// 72.5 and 73.5 are exact in a float, so they are true ties: they go to the even 72 and 74, where
// rounding halves up would give 73 and 74.
TEST_F(Primitives, RealsRoundHalfToEven) {
  struct Case {
    float value;
    int pixel;
  } cases[] = {{71.7f, 72}, {72.5f, 72}, {73.5f, 74}, {-0.5f, 0}, {-1.5f, -2}, {0.49f, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundToPixel(c.value), c.pixel) << c.value;
}

TEST_F(Primitives, LinePatternStartsAtTheLeftEndWithTheTopBit) {
  // Drawn right to left, the pattern still starts at the left end.
  Line(20, 5, 4, 5, 15, 0xAAAA);
  // 0xAAAA has its top bit set and then every other one, so even distances from x = 4 are lit. At
  // x = 20 the distance is 16 and the pattern begins again with its top bit.
  for (int x = 4; x <= 20; ++x) EXPECT_EQ(PagePixel(0, x, 5), (x - 4) % 2 == 0 ? 15 : 0) << x;
  Line(4, 6, 20, 6, 7, 0x5555);
  EXPECT_EQ(PagePixel(0, 4, 6), 0);
  EXPECT_EQ(PagePixel(0, 5, 6), 7);
  // Every line starts afresh: 0x8000 sets only the first pixel, and again after 16.
  Line(0, 7, 40, 7, 9, 0x8000);
  EXPECT_EQ(PagePixel(0, 0, 7), 9);
  EXPECT_EQ(PagePixel(0, 1, 7), 0);
  EXPECT_EQ(PagePixel(0, 16, 7), 9);
  EXPECT_EQ(PagePixel(0, 32, 7), 9);
}

TEST_F(Primitives, EndPointsAreInclusiveAndEdgesClip) {
  Line(-5, 0, 3, 0, 12);
  for (int x = 0; x <= 3; ++x) EXPECT_EQ(PagePixel(0, x, 0), 12);
  EXPECT_EQ(PagePixel(0, 4, 0), 0);
  FilledBox(310, 190, 400, 300, 4);
  EXPECT_EQ(PagePixel(0, 319, 199), 4);
  EXPECT_EQ(PagePixel(0, 309, 199), 0);
  // All four sides of the outline lie outside the screen, so the corner keeps the 12 of the first
  // line.
  Box(-10, -10, 330, 210, 2);  // entirely off screen: nothing drawn, nothing broken
  EXPECT_EQ(PagePixel(0, 0, 0), 12);
  Point(320, 0, 5);
  Point(-1, 0, 5);
  // Points outside are dropped, not moved to the nearest column: x = 320 held to the edge would
  // have coloured this pixel.
  EXPECT_EQ(PagePixel(0, 319, 0), 0);
}

TEST_F(Primitives, FullScreenRaisedFrameRings) {
  // With colour 4 underneath, a 0 read back was drawn by the frame and is not left from the empty
  // page.
  FillScreen(4);
  DrawRaisedFrame(0, 0, 319, 199, 0);
  EXPECT_EQ(PagePixel(0, 0, 0), 7);
  EXPECT_EQ(PagePixel(0, 318, 0), 7);
  EXPECT_EQ(PagePixel(0, 0, 198), 7);
  // Where two sides meet at the top right or bottom left, the right or bottom side has the corner:
  // 0 here, and 8 at (318, 1) in the next ring.
  EXPECT_EQ(PagePixel(0, 319, 0), 0);
  EXPECT_EQ(PagePixel(0, 319, 199), 0);
  EXPECT_EQ(PagePixel(0, 0, 199), 0);
  EXPECT_EQ(PagePixel(0, 1, 1), 15);
  EXPECT_EQ(PagePixel(0, 317, 1), 15);
  EXPECT_EQ(PagePixel(0, 318, 1), 8);
  EXPECT_EQ(PagePixel(0, 1, 198), 8);
  EXPECT_EQ(PagePixel(0, 317, 197), 7);
  EXPECT_EQ(PagePixel(0, 2, 197), 7);
  EXPECT_EQ(PagePixel(0, 2, 2), 0);
  EXPECT_EQ(PagePixel(0, 316, 196), 0);
}

TEST_F(Primitives, SunkenOverRaisedLeavesNoTraceAndNothingOutside) {
  FillScreen(4);
  DrawRaisedFrame(109, 100, 155, 120, 7);
  // Same corners as the raised frame, so its pixels must all be replaced. The last four cases lie
  // one pixel outside each side and keep the 4.
  DrawSunkenFrame(109, 100, 155, 120, 7);
  struct Case {
    int x, y, colour;
  } cases[] = {{109, 100, 8},  {154, 100, 8},  {109, 119, 8}, {155, 100, 0}, {155, 120, 0},
               {110, 101, 7},  {153, 101, 7},  {154, 119, 7}, {110, 119, 7}, {153, 118, 15},
               {111, 118, 15}, {153, 102, 15}, {111, 102, 7}, {152, 117, 7}, {108, 100, 4},
               {156, 110, 4},  {130, 99, 4},   {130, 121, 4}};
  for (const auto& c : cases) EXPECT_EQ(PagePixel(0, c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(Primitives, PagesCopyWhole) {
  Point(10, 10, 3);
  SaveBackdrop();
  Point(10, 10, 5);
  // Drawing on page 0 after the save leaves the saved copy on page 1 alone.
  EXPECT_EQ(PagePixel(1, 10, 10), 3);
  RestoreBackdrop();
  EXPECT_EQ(PagePixel(0, 10, 10), 3);
  CopyPage(0, 2);
  EXPECT_EQ(PagePixel(2, 10, 10), 3);
}

TEST_F(Primitives, ModeChangeLoadsDefaultPalette) {
  // Each colour part has a byte of its own and runs from 0 to 63, so 63 becomes FF; the third byte
  // is 0 and gives the 00.
  SetPaletteEntry(1, 63 + 256 * 63);
  EXPECT_EQ(PaletteColour(1), 0xFFFF00u);
  SetScreenMode(13);
  EXPECT_EQ(PaletteColour(1), 0x0000AAu);
  EXPECT_EQ(ScreenWidth(), 320);
  SetScreenMode(12);
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_EQ(ScreenHeight(), 480);
}

}  // namespace
