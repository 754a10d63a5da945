/*
 * Keeps the running score of human-against-computer games in one global record, mirrors it to disk
 * as eight 16-bit integers and shows it on a statistics screen. RecordResult and
 * CountUnfinishedGame change the record and write it out straight away. Both read MoveCount, so
 * they must run before the caller resets it. Losing streaks are held as negative numbers and drop
 * their sign only on screen.
 */
#include "records/statistics.h"

#include <cstdlib>
#include <string>

#include "core/board.h"
#include "core/mouse_wait.h"
#include "core/user_folder.h"
#include "platform/host/files.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

StatisticsRecord Statistics{};

namespace {

constexpr OkButton Ok{142, 162};

constexpr size_t RecordBytes = 16;

// The counters stop at the ends of their 16 bits instead of wrapping round to the other sign.
int16_t Step(int16_t value, int by) {
  // The sum is made in int, so 32767 + 1 reaches the test as 32768 and comes back as 32767.
  const int next = value + by;
  if (next > INT16_MAX) return INT16_MAX;
  if (next < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(next);
}

// Numbers appear as the number-to-text conversion writes them: a sign place, a space for
// anything not negative.
std::string NumberText(int value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

}  // namespace

std::string StatisticsFile() {
  return UserFile("STATS.QDX");
}

bool SaveStatistics() {
  const StatisticsRecord& s = Statistics;
  Bytes bytes(RecordBytes, 0);
  // The place in this list is the place in the file: UnfinishedGames, index 7, fills bytes 14 and
  // 15. LoadStatisticsFrom must keep the same order, or existing files load into the wrong
  // counters.
  const int16_t fields[] = {s.Wins,          s.Losses,     s.LongestWinStreak, s.LongestLossStreak,
                            s.CurrentStreak, s.FastestWin, s.FastestLoss,      s.UnfinishedGames};
  for (size_t i = 0; i < 8; ++i) PutInt16(bytes, 2 * i, fields[i]);
  return WriteUserFile(StatisticsFile(), bytes);
}

bool LoadStatistics() {
  // Bytes beyond the record are never looked at.
  const OwnFile file = ReadUserFile(StatisticsFile(), RecordBytes);
  // Going on with zeros would let the next save write over a file that merely could not be read.
  if (!file.refusal.empty()) EndWithFileErrors("read", {StatisticsFile()});
  const Bytes bytes = file.bytes.value_or(Bytes{});
  LoadStatisticsFrom(bytes);
  return !bytes.empty() || SaveStatistics();
}

void LoadStatisticsFrom(const Bytes& bytes) {
  StatisticsRecord& s = Statistics;
  int16_t* const fields[] = {
      &s.Wins,          &s.Losses,     &s.LongestWinStreak, &s.LongestLossStreak,
      &s.CurrentStreak, &s.FastestWin, &s.FastestLoss,      &s.UnfinishedGames};
  for (size_t i = 0; i < 8; ++i) *fields[i] = GetInt16(bytes, 2 * i);
}

// PlayerMode is not tested here, so the caller must leave out the other kinds of game.
void RecordResult(int winner) {
  StatisticsRecord& s = Statistics;
  if (winner == 1) {
    s.Wins = Step(s.Wins, 1);
    // A win first ends a losing streak: -3 becomes 0 and then 1, not -2.
    if (s.CurrentStreak < 0) s.CurrentStreak = 0;
    s.CurrentStreak = Step(s.CurrentStreak, 1);
    if (s.LongestWinStreak < s.CurrentStreak) s.LongestWinStreak = s.CurrentStreak;
    // Zero stands for no win yet and needs its own test, as no move count is below it.
    if (s.FastestWin > MoveCount || s.FastestWin == 0) s.FastestWin = MoveCount;
  } else if (winner == 2) {
    s.Losses = Step(s.Losses, 1);
    if (s.CurrentStreak > 0) s.CurrentStreak = 0;
    s.CurrentStreak = Step(s.CurrentStreak, -1);
    // Both values are zero or negative, so the longer losing streak is the smaller number.
    if (s.LongestLossStreak > s.CurrentStreak) s.LongestLossStreak = s.CurrentStreak;
    if (s.FastestLoss > MoveCount || s.FastestLoss == 0) s.FastestLoss = MoveCount;
  }
  SaveStatistics();
}

bool CountUnfinishedGame() {
  if (MoveCount <= 0 || PlayerMode != 0) return true;
  Statistics.UnfinishedGames = Step(Statistics.UnfinishedGames, 1);
  return SaveStatistics();
}

void ShowStatistics() {
  const StatisticsRecord& s = Statistics;
  ShowMouse(0);
  RestoreBackdrop();
  DrawRaisedFrame(59, 19, 260, 170, 0);

  // The bars start right of the longer number and end at x 245 at most.
  const int larger = s.Wins > s.Losses ? s.Wins : s.Losses;
  const auto w = static_cast<float>(NumberText(larger).size());
  const int games = s.Wins + s.Losses;
  // With no games both bars get half the length, which also avoids dividing by zero.
  const float ratio = games == 0 ? 0.5f : static_cast<float>(s.Wins) / static_cast<float>(games);
  // With 12 as the larger number the text is 3 characters wide, so the length is 115 - 12 = 103
  // and the bars start at x 142.
  const float length = 115 - (6 * w - 6);
  const float left = 245 - length;
  FilledBox(left, 45, left + ratio * length, 50, static_cast<float>(RoundToPixel(Player1Colour)));
  FilledBox(left, 55, left + (1 - ratio) * length, 60,
            static_cast<float>(RoundToPixel(Player2Colour)));

  const char* unit = " Wins";
  if (s.CurrentStreak == 1) unit = " Win";
  if (s.CurrentStreak == -1) unit = " Loss";
  if (s.CurrentStreak < -1) unit = " Losses";
  // MoveCount covers both players' moves: a win at 9 shows 9 / 2 + 1 = 5, a loss at 10 shows 10 /
  // 2 = 5.
  const std::string best =
      s.FastestWin > 0 ? "Won in" + NumberText(s.FastestWin / 2 + 1) + " moves" : "No entry found";
  const std::string worst =
      s.FastestLoss > 0 ? "Lost in" + NumberText(s.FastestLoss / 2) + " moves" : "No entry found";

  DrawText(75, 30, 9, "STATISTICS  (Human/Computer)");
  DrawText(75, 45, 7, "Wins:  " + NumberText(s.Wins));
  DrawText(75, 55, 7, "Losses:" + NumberText(s.Losses));
  DrawText(75, 65, 7, "Unfinished games:" + NumberText(s.UnfinishedGames));
  DrawText(75, 80, 7, "Streaks: Wins:   " + NumberText(s.LongestWinStreak));
  DrawText(75, 90, 7, "         Losses: " + NumberText(std::abs(s.LongestLossStreak)));
  DrawText(75, 100, 7, "         Current:" + NumberText(std::abs(s.CurrentStreak)) + unit);
  DrawText(75, 115, 7, "Best:  " + best);
  DrawText(75, 125, 7, "Worst: " + worst);

  DrawOkButton(Ok);
  ShowMouse(1);
  for (;;) {
    const auto [x, y] = WaitLeftClick();
    ShowMouse(0);
    if (OkButtonHit(Ok, x, y)) break;
    ShowMouse(1);
  }
  PressOkButton(Ok);
  ShowMouse(1);
}

void ClearStatistics() {
  Statistics = {};
  SaveStatistics();
  LoadStatistics();
  ShowMouse(0);
  RestoreBackdrop();
  DrawRaisedFrame(64, 85, 255, 115, 0);
  DrawText(77, 97, 7, "Statistical Data is Cleared.");
  ShowMouse(1);
  do {
    WaitMouseEvent();
  } while (MouseState.Buttons != 1);
}
