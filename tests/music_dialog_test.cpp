// The music dialog: which clicks switch which song, what its marks show, and when closing it
// moves the music on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/working_dir.h"
#include "music/driver.h"
#include "music/songs.h"
#include "platform/headless/headless.h"
#include "platform/pc/video.h"
#include "settings/dialogs.h"
#include "settings/options.h"
#include "support/testing.h"
#include "ui/text.h"

namespace {

// The pressed button is held for half a second after the click.
constexpr const char* ClickOk = "click 160 147\nwait 1\n";

class MusicDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPc();
    std::fill(SongSegments, SongSegments + SongHandles, 0);
    SongHandle = 0;
    PlayStartTime = 0;
    SbmidiInterrupt = DriverInterrupt;
    MusicEnabled = 0;
    SetScreenMode(7);
    PrepareMouse();
    WorkingDir = GameFile("");
    LoadFont();
    FillScreen(3);
    CopyPage(0, 1);
    std::fill(SongOn + 1, SongOn + 7, 1);
    CurrentSong = 1;
  }
  void TearDown() override {
    StopSong();
    FreeAllSongs();
    MusicEnabled = 0;
  }
  static std::string On() {
    std::string on;
    for (int s = 1; s <= SongCount; ++s) on += static_cast<char>('0' + SongOn[s]);
    return on;
  }
  static int Marks(int song) {
    const int q = song - 1;
    return CountPixels(101, 43 + 15 * q, 110, 53 + 15 * q, 9);
  }
};

void Dialog() {
  MusicDialog();
}

TEST_F(MusicDialogs, EachSongOwnsABandOfFifteenRowsBesideItsBox) {
  struct Case {
    int x, y;
    const char* on;
  };
  const Case cases[] = {
      {105, 48, "011111"}, {105, 41, "011111"},  {105, 55, "011111"},  // the gap below box 1
      {105, 56, "101111"}, {105, 130, "111110"}, {105, 131, "111111"},
      {105, 40, "111111"}, {101, 48, "011111"},  {110, 48, "011111"},
      {100, 48, "111111"}, {111, 48, "111111"},  {120, 48, "111111"},  // the label is no switch
  };
  for (const Case& c : cases) {
    std::fill(SongOn + 1, SongOn + 7, 1);
    const std::string script =
        "click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n" + ClickOk;
    EXPECT_EQ(RunWithScript(script, Dialog), 0) << c.x << "," << c.y;
    EXPECT_EQ(On(), c.on) << c.x << "," << c.y;
  }
}

TEST_F(MusicDialogs, AClickCountsWhereTheButtonWentDown) {
  struct Case {
    const char* press;
    const char* release;
    const char* on;
  };
  const Case cases[] = {
      {"105 48", "200 100", "011111"},  // dragged off song 1's box: still song 1
      {"200 100", "105 48", "111111"},  // let go over the box: nothing
  };
  for (const Case& c : cases) {
    std::fill(SongOn + 1, SongOn + 7, 1);
    const std::string script = std::string("move ") + c.press + "\ndown\nwait 0.05\nmove " +
                               c.release + "\nwait 0.05\nup\nwait 0.05\n" + ClickOk;
    EXPECT_EQ(RunWithScript(script, Dialog), 0) << c.press << " to " << c.release;
    EXPECT_EQ(On(), c.on) << c.press << " to " << c.release;
  }
}

TEST_F(MusicDialogs, OnlyAFlagOfOneShowsAMarkAndAClickMakesAnyOtherValueOne) {
  const int16_t flags[7] = {0, 1, 0, 5, 1, -1, 1};
  std::copy(flags, flags + 7, SongOn);
  // The script ends with the dialog still open: its picture is there to look at.
  EXPECT_EQ(RunWithScript("wait 0.1\n", Dialog), 3);
  for (int s = 1; s <= SongCount; ++s) EXPECT_EQ(Marks(s) > 0, flags[s] == 1) << "song " << s;
  EXPECT_GT(CountPixels(153, 144, 164, 150, 0), 0);  // "OK"

  EXPECT_EQ(RunWithScript("click 105 78\nclick 105 108\n" + std::string(ClickOk), Dialog), 0);
  EXPECT_EQ(On(), "101111");
  // The dialog leaves its panel for the menu bar to clear away.
  for (int s = 1; s <= SongCount; ++s) EXPECT_EQ(Marks(s) > 0, SongOn[s] == 1) << "song " << s;
}

TEST_F(MusicDialogs, OkHoldsItsPressedButtonForHalfASecond) {
  const int64_t start = VirtualMilliseconds();
  EXPECT_EQ(RunWithScript(ClickOk, Dialog), 0);
  // The release comes 50 ms after the press; Delay counts whole timer ticks from the tick it
  // starts in, so it may end up to one tick (55 ms) short of half a second.
  EXPECT_GE(VirtualMilliseconds() - start, 50 + 500 - 55);
}

TEST_F(MusicDialogs, SwitchingOffThePlayingSongMovesTheMusicOnWhenTheDialogCloses) {
  MusicEnabled = 1;
  NextSong();
  ASSERT_EQ(CurrentSong, 2);
  const float started = PlayStartTime;
  ASSERT_NE(started, 0);

  // Another song switched off: song 2 plays on.
  EXPECT_EQ(RunWithScript("click 105 108\n" + std::string(ClickOk), Dialog), 0);
  EXPECT_EQ(CurrentSong, 2);
  EXPECT_EQ(PlayStartTime, started);

  EXPECT_EQ(RunWithScript("click 105 63\n" + std::string(ClickOk), Dialog), 0);
  EXPECT_EQ(On(), "101101");
  EXPECT_EQ(CurrentSong, 3);
  EXPECT_NE(PlayStartTime, 0);

  // Everything off: silence; then one song on again starts it.
  std::string allOff;
  for (const int y : {48, 78, 93, 123}) allOff += "click 105 " + std::to_string(y) + "\n";
  EXPECT_EQ(RunWithScript(allOff + ClickOk, Dialog), 0);
  EXPECT_EQ(On(), "000000");
  EXPECT_EQ(CurrentSong, 0);
  EXPECT_EQ(PlayStartTime, 0);
  EXPECT_EQ(SongSegments[SongHandle < 0 ? 0 : SongHandle], 0);

  EXPECT_EQ(RunWithScript("click 105 123\nclick 105 93\n" + std::string(ClickOk), Dialog), 0);
  EXPECT_EQ(CurrentSong, 4);
  EXPECT_NE(PlayStartTime, 0);
}

TEST_F(MusicDialogs, WithoutMusicTheFlagsChangeAndNothingPlays) {
  CurrentSong = 2;
  const int64_t interrupts = InterruptCount;
  EXPECT_EQ(RunWithScript("click 105 63\n" + std::string(ClickOk), Dialog), 0);
  EXPECT_EQ(On(), "101111");
  EXPECT_EQ(CurrentSong, 2);
  EXPECT_EQ(InterruptCount, interrupts);
  EXPECT_EQ(PlayStartTime, 0);
}

}  // namespace
