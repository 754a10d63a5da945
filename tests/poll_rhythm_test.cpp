// The rhythm the window and the page poll in, on a clock the test sets: when a poll pumps,
// presents and sleeps.
#include "platform/view/poll_rhythm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc/video.h"
#include "platform/view/host_view.h"

namespace {

int64_t Now = 0;  // microseconds
int Pumps = 0;
std::vector<int64_t> Presents;  // when
std::vector<int> Sleeps;        // how long, 0 included

// A sleep with no event coming lasts its whole length.
constexpr PollRhythm TestRhythm{
    [] { return Now; },
    [] { ++Pumps; },
    [] {
      int w = 0, h = 0;
      ComposeFrame(w, h);
      Presents.push_back(Now);
    },
    [](int ms) {
      Sleeps.push_back(ms);
      Now += ms * 1000;
    },
    16667,
    50,
};

class Rhythm : public ::testing::Test {
 protected:
  // Each test starts long after the last, with the screen shown and the player just active.
  void SetUp() override {
    SetScreenMode(7);
    Now += 100000000;
    PresentNow(TestRhythm);
    NoteHostActivity(Now);
    Pumps = 0;
    Presents.clear();
    Sleeps.clear();
  }
  // Polls every step microseconds until the clock passes end.
  static void PollUntil(int64_t end, int64_t step) {
    while (Now < end) {
      PollInRhythm(TestRhythm, PollKind::Mouse);
      Now += step;
    }
  }
};

TEST_F(Rhythm, ABusyGamePumpsOnceAMillisecondAndAWaitingOneSleepsAtEveryPoll) {
  const int64_t start = Now;
  // Polling every quarter of a millisecond while the player is active: a pump a millisecond,
  // and no sleep but the host's turn once a frame.
  PollUntil(start + 3000, 250);
  EXPECT_EQ(Pumps, 3);
  EXPECT_EQ(Sleeps, std::vector<int>{0});
  // Three milliseconds after the last key or button, every poll sleeps; after a second, longer.
  Sleeps.clear();
  PollUntil(start + 1000000, 250);
  ASSERT_FALSE(Sleeps.empty());
  for (const int ms : Sleeps) EXPECT_EQ(ms, 10);
  Sleeps.clear();
  PollUntil(Now + 200000, 250);
  EXPECT_EQ(Sleeps, std::vector<int>(4, 50));
  EXPECT_TRUE(Presents.empty());  // nothing changed on the screen
}

TEST_F(Rhythm, AChangedScreenIsShownAtTheNextRefreshWhichCutsTheSleepShort) {
  const int64_t shown = Now;
  Point(10, 10, 15);
  // The change keeps the polls awake for 3 ms (giving the host its turn once); then they sleep
  // a whole sleep, the next refresh being further away.
  PollUntil(shown + 4000, 1000);
  EXPECT_TRUE(Presents.empty());
  EXPECT_EQ(Sleeps, (std::vector<int>{0, 10}));
  // 14 ms after the last present, the next sleep ends at the refresh, and the poll after it
  // shows the screen.
  Sleeps.clear();
  PollInRhythm(TestRhythm, PollKind::Mouse);
  EXPECT_EQ(Sleeps, std::vector<int>{3});
  PollInRhythm(TestRhythm, PollKind::Mouse);
  EXPECT_EQ(Presents, std::vector<int64_t>{shown + 17000});
}

}  // namespace
