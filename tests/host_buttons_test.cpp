// The rhythm in which the host's button changes reach the game, shared by the window and the
// page, on explicit times: what the window's probe would see only as often as the machine lets it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "platform/view/host_view.h"

namespace {

class HostButtons : public ::testing::Test {
 protected:
  // Each test starts a while after the last one ended, with the buttons up and read.
  void SetUp() override {
    SetScreenMode(7);
    now += 10000000;
    Poll(PollKind::Mouse, {0});
  }

  // One poll of the game at the current time, during which the host reports these changes;
  // then the time moves on by step microseconds.
  void Poll(PollKind kind, const std::vector<int>& changes = {}, int64_t step = 1000) {
    HostButtonsPollStart(now);
    for (const int buttons : changes) ChangeHostButtons(buttons, now);
    HostButtonsPollEnd(kind, now);
    now += step;
  }

  // The buttons the game reads at each of n mouse polls a millisecond apart.
  std::vector<int> Readings(int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
      Poll(PollKind::Mouse);
      seen.push_back(MouseDriverButtons());
    }
    return seen;
  }

  static inline int64_t now = 0;  // microseconds
};

// Changes that arrive together, as a touchpad's tap or a burst after a busy moment, are each
// held for two readings, so that a wait comparing with its first reading sees every one.
TEST_F(HostButtons, ChangesArrivingTogetherAreEachReadTwice) {
  Poll(PollKind::Mouse, {1, 0, 2, 6});
  EXPECT_EQ(MouseDriverButtons(), 1);
  EXPECT_EQ(Readings(7), (std::vector<int>{1, 0, 0, 2, 2, 6, 6}));

  Poll(PollKind::Mouse, {0});
  Readings(2);
  Poll(PollKind::Mouse, {1, 0});  // a tap
  EXPECT_EQ(MouseDriverButtons(), 1);
  EXPECT_EQ(Readings(3), (std::vector<int>{1, 0, 0}));
}

// What happened while the game looked elsewhere for longer than 50 ms is history, as it was
// for the PC's driver: the latest state wins.
TEST_F(HostButtons, WhatHappenedWhileTheGameLookedElsewhereIsHistory) {
  // A stall in the middle of a burst: the rest of it is skipped for the latest state.
  Poll(PollKind::Mouse, {1, 0, 2, 6}, 60000);
  EXPECT_EQ(Readings(2), (std::vector<int>{6, 6}));

  // A click while the game reads the keyboard is gone when it looks at the mouse again.
  Poll(PollKind::Mouse, {0});
  Readings(2);
  Poll(PollKind::Keyboard, {1, 0});
  for (int i = 0; i < 100; ++i) Poll(PollKind::Keyboard);
  EXPECT_EQ(Readings(1), (std::vector<int>{0}));

  // A click made while the game polled nothing at all comes in at its next poll, and is lost.
  now += 100000;
  Poll(PollKind::Mouse, {1, 0});
  EXPECT_EQ(Readings(1), (std::vector<int>{0}));

  // Just under the limit the burst is still played out.
  Poll(PollKind::Mouse, {1, 0, 4}, 49000);
  EXPECT_EQ(Readings(5), (std::vector<int>{1, 0, 0, 4, 4}));
}

}  // namespace
