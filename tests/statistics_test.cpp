// The record of human-against-computer games: its file, its updates and its two screens.
#include "records/statistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/startup.h"
#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "support/game.h"
#include "support/testing.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

// Comparison and printing for the expectations; they must live beside the record type.
bool operator==(const StatisticsRecord& a, const StatisticsRecord& b) {
  return a.Wins == b.Wins && a.Losses == b.Losses && a.LongestWinStreak == b.LongestWinStreak &&
         a.LongestLossStreak == b.LongestLossStreak && a.CurrentStreak == b.CurrentStreak &&
         a.FastestWin == b.FastestWin && a.FastestLoss == b.FastestLoss &&
         a.UnfinishedGames == b.UnfinishedGames;
}

std::ostream& operator<<(std::ostream& out, const StatisticsRecord& s) {
  return out << "{" << s.Wins << ", " << s.Losses << ", " << s.LongestWinStreak << ", "
             << s.LongestLossStreak << ", " << s.CurrentStreak << ", " << s.FastestWin << ", "
             << s.FastestLoss << ", " << s.UnfinishedGames << "}";
}

namespace {

Bytes RecordBytes(const StatisticsRecord& s) {
  Bytes bytes(16, 0);
  const int16_t fields[] = {s.Wins,          s.Losses,     s.LongestWinStreak, s.LongestLossStreak,
                            s.CurrentStreak, s.FastestWin, s.FastestLoss,      s.UnfinishedGames};
  for (size_t i = 0; i < 8; ++i) PutInt16(bytes, 2 * i, fields[i]);
  return bytes;
}

std::string StatsFile() {
  return WorkingDir + "STATS.QDX";
}

Bytes FileBytes() {
  return ReadFileBytes(StatsFile()).value_or(Bytes{});
}

class StatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorkingDir = TemporaryDirectory();
    Statistics = {};
    MoveCount = 0;
    PlayerMode = 0;
  }
};

TEST_F(StatisticsTest, FirstStartCreatesAZeroRecord) {
  Statistics.Wins = 9;
  LoadStatistics();
  EXPECT_EQ(Statistics, StatisticsRecord{});
  EXPECT_EQ(FileBytes(), Bytes(16, 0));
}

TEST_F(StatisticsTest, LoadReadsTheFirstRecordOnly) {
  // A short file reads as zeros where it ends; a long one keeps its tail unread and untouched.
  Bytes shortFile = RecordBytes({4, 2, 3, -1, 1, 8, 10, 5});
  shortFile.resize(6);
  ASSERT_TRUE(WriteFileAtomic(StatsFile(), shortFile));
  LoadStatistics();
  EXPECT_EQ(Statistics, (StatisticsRecord{4, 2, 3, 0, 0, 0, 0, 0}));

  Bytes longFile = RecordBytes({4, 2, 3, -1, 1, 8, 10, 5});
  longFile.resize(100, 0x7F);
  ASSERT_TRUE(WriteFileAtomic(StatsFile(), longFile));
  LoadStatistics();
  EXPECT_EQ(Statistics, (StatisticsRecord{4, 2, 3, -1, 1, 8, 10, 5}));
  EXPECT_EQ(FileBytes(), longFile);
}

TEST_F(StatisticsTest, ResultsUpdateCountersStreaksAndFastestGames) {
  struct Result {
    int winner;
    int16_t moveCount;
  };
  const struct {
    const char* what;
    std::vector<Result> results;
    StatisticsRecord after;
  } cases[] = {
      {"three wins, then a loss",
       {{1, 30}, {1, 40}, {1, 50}, {2, 60}},
       {3, 1, 3, -1, -1, 30, 60, 0}},
      {"the faster win stays", {{1, 12}, {1, 8}, {1, 20}}, {3, 0, 3, 0, 3, 8, 0, 0}},
      {"first loss", {{2, 10}}, {0, 1, 0, -1, -1, 0, 10, 0}},
      {"losses, then a win", {{2, 10}, {2, 14}, {2, 8}, {1, 20}}, {1, 3, 1, -3, 1, 20, 8, 0}},
      {"a longer run later",
       {{1, 9}, {1, 9}, {2, 9}, {1, 9}, {1, 9}, {1, 9}},
       {5, 1, 3, -1, 3, 9, 9, 0}},
  };
  for (const auto& c : cases) {
    Statistics = {};
    for (const Result& r : c.results) {
      MoveCount = r.moveCount;
      RecordResult(r.winner);
    }
    EXPECT_EQ(Statistics, c.after) << c.what;
    EXPECT_EQ(FileBytes(), RecordBytes(c.after)) << c.what;
  }
}

TEST_F(StatisticsTest, CountersStopAtTheirLimit) {
  Statistics = {32767, -3, 32767, 0, 32767, 2, 0, 32767};
  MoveCount = 4;
  PlayerMode = 0;
  RecordResult(1);
  CountUnfinishedGame();
  EXPECT_EQ(Statistics, (StatisticsRecord{32767, -3, 32767, 0, 32767, 2, 0, 32767}));
  Statistics = {0, 32767, 0, -32768, -32768, 0, 0, 0};
  RecordResult(2);
  EXPECT_EQ(Statistics, (StatisticsRecord{0, 32767, 0, -32768, -32768, 0, 4, 0}));
}

TEST_F(StatisticsTest, OnlyAbandonedHumanAgainstComputerGamesCount) {
  const struct {
    int16_t moveCount, playerMode;
    int16_t counted;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {7, 0, 1}, {7, 1, 0}, {7, 2, 0}};
  for (const auto& c : cases) {
    WorkingDir = TemporaryDirectory();
    Statistics = {2, 2, 1, -1, 1, 8, 10, 4};
    MoveCount = c.moveCount;
    PlayerMode = c.playerMode;
    CountUnfinishedGame();
    EXPECT_EQ(Statistics.UnfinishedGames, 4 + c.counted) << c.moveCount << " " << c.playerMode;
    // The file is written only when something was counted.
    EXPECT_EQ(FileExists(StatsFile()), c.counted == 1);
  }
}

// What the screens are checked against: the texts as DrawText draws them on the panel's black.
// A first start whose zero record cannot be written ends there with the file's error, as one
// whose options cannot be written does, and its step is never reported done.
TEST(StatisticsAtStart, AZeroRecordThatCannotBeWrittenEndsTheStart) {
  const std::string dir = PrepareGameDirectory();
  std::filesystem::remove(dir + "STATS.QDX");
  std::filesystem::create_directory(dir + "STATS.QDX");  // no file can take its name
  ClearGame();
  DataDirectory = dir;  // as --data gives it, without a search
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWithScript("wait 1\n", RunProgram), 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  DataDirectory.clear();
  const size_t step = said.find(" > Loading Statistics...");
  ASSERT_NE(step, std::string::npos) << said;
  EXPECT_EQ(said.find("[OK]", step), std::string::npos) << said;
  EXPECT_NE(said.find(" ERROR: Could not write " + dir + "STATS.QDX\n", step), std::string::npos)
      << said;
}

class StatisticsScreenTest : public StatisticsTest {
 protected:
  void SetUp() override {
    StatisticsTest::SetUp();
    LoadGameFont();
    SetScreenMode(7);
    LoadMouseCaller();
    InitMouse();
    Player1Colour = 12;
    Player2Colour = 9;
    FillScreen(3);
    SaveBackdrop();
  }
  static std::vector<int> Shot() {
    std::vector<int> pixels;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) pixels.push_back(PagePixel(0, x, y));
    return pixels;
  }
  // True when the shot shows exactly this text at (x, y) on black.
  static bool ShowsText(const std::vector<int>& shot, int x, int y, int colour,
                        const std::string& text) {
    const int right = x + 6 * static_cast<int>(text.size());
    FilledBox(x, y, right, y + 5, 0);
    DrawText(x, y, colour, text);
    for (int py = y; py <= y + 5; ++py)
      for (int px = x; px <= right; ++px)
        if (shot[py * 320 + px] != PagePixel(0, px, py)) return false;
    return true;
  }
  // The last column of a bar on the row, or -1.
  static int BarEnd(const std::vector<int>& shot, int y, int colour) {
    int end = -1;
    for (int x = 0; x < 320; ++x)
      if (shot[y * 320 + x] == colour) end = x;
    return end;
  }
};

void ShowTheStatistics() {
  ShowStatistics();
}

// The pressed button is held for half a second before the screen returns.
constexpr const char* ClickOk = "wait 0.1\nclick 160 152\nwait 1\n";

TEST_F(StatisticsScreenTest, ShowsTheRecord) {
  const struct {
    const char* what;
    StatisticsRecord record;
    std::vector<std::pair<int, std::string>> lines;  // y and text at x 75
    int barLeft, winBarEnd, lossBarEnd;
  } cases[] = {
      {"nothing yet",
       {},
       {{45, "Wins:   0"},
        {55, "Losses: 0"},
        {65, "Unfinished games: 0"},
        {80, "Streaks: Wins:    0"},
        {90, "         Losses:  0"},
        {100, "         Current: 0 Wins"},
        {115, "Best:  No entry found"},
        {125, "Worst: No entry found"}},
       136,
       190,
       190},  // 136 + 54.5 rounds to the even 190
      {"three wins, then a loss",
       {3, 1, 3, -1, -1, 30, 60, 2},
       {{90, "         Losses:  1"},
        {100, "         Current: 1 Loss"},
        {115, "Best:  Won in 16 moves"},
        {125, "Worst: Lost in 30 moves"}},
       136,
       218,
       163},  // 136 + 81.75, 136 + 27.25
      {"twelve to three",
       {12, 3, 5, -2, -2, 8, 10, 0},
       {{45, "Wins:   12"},
        {55, "Losses: 3"},
        {80, "Streaks: Wins:    5"},
        {90, "         Losses:  2"},
        {100, "         Current: 2 Losses"},
        {115, "Best:  Won in 5 moves"},
        {125, "Worst: Lost in 5 moves"}},
       142,
       224,
       163},  // length 103: 142 + 82.4 and 142 + 20.6
      {"a win streak of one",
       {1, 0, 1, 0, 1, 4, 0, 0},
       {{100, "         Current: 1 Win"}, {125, "Worst: No entry found"}},
       136,
       245,
       136},
      {"more losses than wins",
       {5, 1000, 1, -40, 3, 2, 2, 0},
       {{100, "         Current: 3 Wins"}, {115, "Best:  Won in 2 moves"}},
       154,
       154,
       245},  // w 5: length 91, 154 + 0.45 and 154 + 90.55
  };
  for (const auto& c : cases) {
    Statistics = c.record;
    EXPECT_EQ(RunWithScript(ClickOk, ShowTheStatistics), 0) << c.what;
    const auto shot = Shot();
    EXPECT_TRUE(ShowsText(shot, 75, 30, 9, "STATISTICS  (Human/Computer)")) << c.what;
    for (const auto& [y, text] : c.lines) EXPECT_TRUE(ShowsText(shot, 75, y, 7, text)) << text;
    for (int y : {45, 50}) {
      EXPECT_EQ(shot[y * 320 + c.barLeft], 12) << c.what;
      EXPECT_EQ(BarEnd(shot, y, 12), c.winBarEnd) << c.what;
    }
    for (int y : {55, 60}) {
      EXPECT_EQ(shot[y * 320 + c.barLeft], 9) << c.what;
      EXPECT_EQ(BarEnd(shot, y, 9), c.lossBarEnd) << c.what;
    }
    EXPECT_EQ(shot[44 * 320 + c.barLeft], 0) << c.what;
    EXPECT_EQ(shot[51 * 320 + c.barLeft], 0) << c.what;
    EXPECT_EQ(shot[45 * 320 + c.barLeft - 1], 0) << c.what;
  }
}

TEST_F(StatisticsScreenTest, OnlyALeftClickOnOkCloses) {
  // Outside the button, on its edge, or with the right button: the screen stays.
  EXPECT_EQ(RunWithScript("wait 0.1\nclick 100 100\nclick 140 152\nclick 160 152 right\n"
                          "wait 1\n",
                          ShowTheStatistics),
            3);
  EXPECT_EQ(RunWithScript(ClickOk, ShowTheStatistics), 0);
  // The button is shown pressed.
  EXPECT_EQ(PagePixel(0, 140, 150), 8);
  EXPECT_EQ(PagePixel(0, 178, 150), 15);
}

void ClearTheStatistics() {
  ClearStatistics();
}

TEST_F(StatisticsScreenTest, ClearingWritesZerosAndSaysSo) {
  Statistics = {12, 3, 5, -2, -2, 8, 10, 6};
  SaveStatistics();
  // A right click does not close the message; a left click anywhere does.
  EXPECT_EQ(RunWithScript("wait 0.1\nclick 10 190 right\nwait 1\n", ClearTheStatistics), 3);
  EXPECT_EQ(RunWithScript("wait 0.1\nclick 10 190\n", ClearTheStatistics), 0);
  EXPECT_EQ(Statistics, StatisticsRecord{});
  EXPECT_EQ(FileBytes(), Bytes(16, 0));
  const auto shot = Shot();
  EXPECT_TRUE(ShowsText(shot, 77, 97, 7, "Statistical Data is Cleared."));

  // The next screen shows the empty state. The message went at the button's press, so the
  // button comes up first.
  RestoreBackdrop();
  EXPECT_EQ(RunWithScript("up left\n" + std::string(ClickOk), ShowTheStatistics), 0);
  const auto empty = Shot();
  EXPECT_TRUE(ShowsText(empty, 75, 115, 7, "Best:  No entry found"));
  EXPECT_EQ(BarEnd(empty, 45, 12), BarEnd(empty, 55, 9));
}

}  // namespace
