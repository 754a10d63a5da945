// The mouse services on the driver contract, the clock and Delay.
#include <gtest/gtest.h>

#include "core/mouse_wait.h"
#include "core/timing.h"
#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "platform/pc/clock.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "support/testing.h"
#include "ui/mouse.h"

namespace {

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7);
    PrepareMouse();
  }
};

TEST_F(Mouse, DriverPositionsBecomeColumnsRowsAndPixels) {
  struct Case {
    int driverX, driverY;
    float column, row, pixelX, pixelY;
  } cases[] = {
      {0, 0, 1, 1, 0, 0},
      {2, 0, 1.25f, 1, 1, 0},
      {-2, -2, 0.75f, 0.75f, -1, -2},
      {636, 198, 80.5f, 25.75f, 318, 198},
      {-50, 500, 0.75f, 25.75f, -1, 198},  // clamped to the ranges
      {9999, -9999, 80.5f, 0.75f, 318, -2},
  };
  for (const auto& c : cases) {
    MouseHostMove(c.driverX, c.driverY);
    ReadMouse();
    EXPECT_FLOAT_EQ(MouseState.Column, c.column) << c.driverX;
    EXPECT_FLOAT_EQ(MouseState.Row, c.row) << c.driverY;
    EXPECT_FLOAT_EQ(MousePixelX(), c.pixelX);
    EXPECT_FLOAT_EQ(MousePixelY(), c.pixelY);
  }
}

TEST_F(Mouse, ButtonsAreTheDriverMask) {
  MouseHostButtons(3);
  ReadMouse();
  EXPECT_EQ(MouseState.Buttons, 3);  // both: not a click for the dialogs
  MouseHostButtons(4);
  ReadMouse();
  EXPECT_EQ(MouseState.Buttons, 4);
}

TEST_F(Mouse, ShowAndHideNest) {
  EXPECT_FALSE(MousePointerVisible());  // hidden after the reset
  ShowMouse(1);
  EXPECT_TRUE(MousePointerVisible());
  ShowMouse(1);  // the driver does not count shows beyond visible
  ShowMouse(0);
  ShowMouse(0);
  EXPECT_FALSE(MousePointerVisible());
  ShowMouse(1);
  EXPECT_FALSE(MousePointerVisible());
  ShowMouse(1);
  EXPECT_TRUE(MousePointerVisible());
}

TEST_F(Mouse, WaitMouseEventEndsOnAnyChangeAndRestsOnWholePositions) {
  // The pointer rests on driver (8, 8): Column and Row are whole, so the wait really waits
  // until the button goes down at 0.5 s.
  const char* script = "driver 8 8\nwait 0.5\ndown\nwait 0.1\n";
  EXPECT_EQ(RunWithScript(script, WaitMouseEvent), 0);
  EXPECT_EQ(MouseState.Buttons, 1);
  EXPECT_GE(VirtualMilliseconds(), 500);  // a fresh process: the clock started at 0
  // Between two whole positions every reading differs from the rounded first one: no wait.
  MouseHostMove(9, 9);
  MouseHostButtons(0);
  const int64_t before = VirtualMilliseconds();
  WaitMouseEvent();
  EXPECT_LE(VirtualMilliseconds() - before, 2);
}

TEST_F(Mouse, WaitMouseReleaseWaitsForEveryButton) {
  const char* script = "down\ndown right\nup\nwait 0.2\nup right\nwait 0.1\n";
  EXPECT_EQ(RunWithScript(script,
                          [] {
                            Delay(0.01f);
                            WaitMouseRelease();
                          }),
            0);
  EXPECT_GE(VirtualMilliseconds(), 260);
}

ClickPosition Clicked;

TEST_F(Mouse, WaitLeftClickAnswersTheLeftButtonAloneWhereItWentDown) {
  // A right click passes; the left press at (100, 60) counts though the pointer moves away
  // before the release at 0.42 s.
  const char* script =
      "move 40 40\ndown right\nwait 0.1\nup right\nmove 100 60\ndown\nwait 0.1\n"
      "move 200 150\nwait 0.1\nup\nwait 0.2\n";
  const int64_t start = VirtualMilliseconds();
  EXPECT_EQ(RunWithScript(script, [] { Clicked = WaitLeftClick(); }), 0);
  EXPECT_EQ(Clicked.X, 100);
  EXPECT_EQ(Clicked.Y, 60);
  EXPECT_EQ(MouseState.Buttons, 0);
  EXPECT_GE(VirtualMilliseconds() - start, 420);
  EXPECT_LT(VirtualMilliseconds() - start, 500);
}

// Needs a process whose mouse layer was never set up: ctest runs every test on its own.
TEST(MouseBeforeSetUp, EndsTheProgramWithItsMessage) {
  SetScreenMode(0);
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  EXPECT_THROW(CallMouseInterrupt(0x33, ax, bx, cx, dx), ProgramEnd);
  std::string line;
  for (int c = 0; c < 29; ++c) line += static_cast<char>(TextCharAt(c, 0));
  EXPECT_EQ(line, " ERROR: Could not load mouse!");
}

TEST(Clock, TimerAdvancesInTicksAndWrapsAtMidnight) {
  SetVirtualClock(0);
  EXPECT_FLOAT_EQ(Timer(), 0);
  SetVirtualClock(3600);
  const float t = Timer();
  EXPECT_NEAR(t, 3600, 0.06);
  SetVirtualClock(86399.99);
  EXPECT_LT(Timer(), 86400);
}

TEST(Clock, DelayAcrossMidnightEndsAtTheWrap) {
  SetVirtualClock(23 * 3600 + 59 * 60 + 59.8);
  const int64_t before = VirtualMilliseconds();
  Delay(0.5);
  const int64_t took = VirtualMilliseconds() - before;
  EXPECT_GE(took, 150);  // ends just after midnight, not after the full half second
  EXPECT_LT(took, 300);
  EXPECT_LT(Timer(), 1);
}

TEST(Clock, DelayEndsAtTheFirstTickAfterItsTime) {
  SetVirtualClock(43200);
  const int64_t before = VirtualMilliseconds();
  Delay(1);
  const int64_t took = VirtualMilliseconds() - before;
  EXPECT_GE(took, 1000 - 55);  // starts mid-tick, ends on a tick
  EXPECT_LE(took, 1000 + 55);
}

TEST(Random, UniformInUnitIntervalAndSeeded) {
  Randomize(1234.5f);
  float first = Rnd();
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const float r = Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    sum += r;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
  Randomize(1234.5f);
  EXPECT_EQ(Rnd(), first);
}

}  // namespace
