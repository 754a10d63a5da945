// The window closed (or a terminating signal) at every stage of a run: what the three files hold
// afterwards, and what the next start shows. A page hidden at that stage writes the same files
// and plays on: killed then, it leaves what a close leaves, and closed later, nothing differs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/startup.h"
#include "platform/host/files.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "settings/options_file.h"
#include "support/game.h"
#include "support/testing.h"
#include "ui/board_view.h"

namespace {

namespace fs = std::filesystem;

using Cells = std::vector<std::array<int, 2>>;

// Two games on the disk, player 1 having moved first in both.
struct Position {
  Cells moves;
  int16_t currentPlayer;
};
// Player 1 has an open four on row 5 (the fifth stone goes on (14, 5)) and is to move.
const Position HumanFour = {
    {{10, 5}, {10, 12}, {11, 5}, {12, 12}, {12, 5}, {14, 12}, {13, 5}, {16, 12}}, 1};
// Player 2 has an open four on row 10 (the fifth stone goes on (14, 10)) and is to move.
const Position ComputerFour = {
    {{5, 15}, {10, 10}, {8, 15}, {11, 10}, {11, 15}, {12, 10}, {14, 15}, {13, 10}, {17, 15}}, 2};

using Record = std::array<int16_t, 8>;  // the eight statistics fields in file order
constexpr Record Before = {2, 3, 2, -3, -1, 20, 30, 4};
constexpr Record Won = {3, 3, 2, -3, 1, 8, 30, 4};     // won with 8 moves on the board
constexpr Record Lost = {2, 4, 2, -3, -2, 20, 10, 4};  // lost to the computer's 5th stone
constexpr Record Abandoned = {2, 3, 2, -3, -1, 20, 30, 5};
constexpr Record Cleared = {};

constexpr size_t PlayerModeAt = 20, CurrentPlayerAt = 30, MoveCountAt = 32;

// From the music question to the main loop, the title picture left with a click.
constexpr const char* Boot = "wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 0.5\n";
// A click on the cell, in screen pixels.
std::string Click(int c, int r) {
  return "click " + std::to_string(10 * c + 4) + " " + std::to_string(10 * r + 4) + "\n";
}
// Menu m (1 to 4) opened at the top edge, then its item k chosen.
std::string Menu(int m, int k) {
  const std::string x = std::to_string(80 * m - 40);
  return "move " + x + " 2\nwait 0.2\nclick " + x + " " + std::to_string(15 * k + 12) + "\n";
}

Record StatisticsIn(const Bytes& file) {
  Record record{};
  for (size_t i = 0; i < 8; ++i) record[i] = GetInt16(file, 2 * i);
  return record;
}

struct Stage {
  const char* what;
  int16_t mode;
  const Position* position;
  std::string script;  // after the first line of the run, ending in the close
  // Expected after the close:
  bool untouched;  // all three files exactly as they were
  int moves;       // the saved game's moves and the options' move count; 0: no saved game
  int16_t player;  // the options' player to move
  Record statistics;
};

std::vector<Stage> Stages() {
  const std::string boot = Boot, close = "close\nwait 1\n";
  const std::string humanFive = boot + Click(14, 5), computerTurn = boot + Click(20, 16);
  std::vector<Stage> stages = {
      {"boot prompt", 0, &HumanFour, "wait 0.5\n" + close, true, 8, 1, Before},
      {"title picture", 0, &HumanFour, "wait 0.5\nkey 2\nwait 2.5\n" + close, true, 8, 1, Before},
      {"human's turn", 0, &HumanFour, boot + close, false, 8, 1, Before},
      // The computer's move is never cut in half: the close is seen once its stone stands.
      {"during the computer's move", 0, &HumanFour, computerTurn + close, false, 10, 1, Before},
      {"human's five highlighted", 0, &HumanFour, humanFive + "wait 1\n" + close, false, 0, 1, Won},
      {"human's five, the panel yet to come", 0, &HumanFour, humanFive + "wait 3\n" + close, false,
       0, 1, Won},
      {"computer's five highlighted", 0, &ComputerFour, boot + close, false, 0, 2, Lost},
      {"game-end panel, human won", 0, &HumanFour, humanFive + "wait 4\n" + close, false, 0, 1,
       Won},
      {"game-end panel, computer won", 0, &ComputerFour, boot + "wait 3.5\n" + close, false, 0, 2,
       Lost},
      {"open menu", 0, &HumanFour, boot + "move 120 2\nwait 0.3\n" + close, false, 8, 1, Before},
      {"exit's save question", 0, &HumanFour, boot + Menu(1, 2) + "wait 0.5\n" + close, false, 8, 1,
       Before},
      {"farewell picture after YES", 0, &HumanFour,
       boot + Menu(1, 2) + "wait 0.5\nclick 130 110\nwait 1.5\n" + close, false, 8, 1, Before},
      {"farewell picture after NO", 0, &HumanFour,
       boot + Menu(1, 2) + "wait 0.5\nclick 190 110\nwait 1.5\n" + close, false, 0, 1, Abandoned},
      {"NO pressed", 0, &HumanFour, boot + Menu(1, 2) + "wait 0.5\nclick 190 110\n" + close, false,
       0, 1, Abandoned},
      {"boot prompt", 2, &ComputerFour, "wait 0.5\n" + close, true, 9, 2, Before},
      {"human's turn", 2, &ComputerFour, boot + close, false, 9, 2, Before},
      {"player 1's five highlighted", 2, &HumanFour, humanFive + "wait 1\n" + close, false, 0, 1,
       Before},
      {"player 2's five highlighted", 2, &ComputerFour, boot + Click(14, 10) + "wait 1\n" + close,
       false, 0, 2, Before},
      {"game-end panel", 2, &HumanFour, humanFive + "wait 4\n" + close, false, 0, 1, Before},
      // Player 1 is the computer here and completes its four at once.
      {"computer's five highlighted", 1, &HumanFour, boot + close, false, 0, 2, Before},
  };
  // Every dialog and information screen, open when the close comes.
  const struct {
    const char* what;
    int menu, item;
  } dialogs[] = {{"hint", 2, 2},
                 {"computer player", 2, 3},
                 {"players", 2, 4},
                 {"grid style", 2, 5},
                 {"music", 2, 6},
                 {"statistics", 3, 1},
                 {"statistics cleared", 3, 2},
                 {"win chance", 3, 3},
                 {"rules", 4, 1},
                 {"about", 4, 2}};
  // The symbol entry reads the keyboard alone.
  stages.push_back({"symbol entry", 0, &HumanFour,
                    boot + Menu(2, 4) + "wait 0.3\nclick 115 108\nwait 0.3\n" + close, false, 8, 1,
                    Before});
  for (const auto& d : dialogs)
    stages.push_back({d.what, 0, &HumanFour, boot + Menu(d.menu, d.item) + "wait 0.3\n" + close,
                      false, 8, 1, d.menu == 3 && d.item == 2 ? Cleared : Before});
  return stages;
}

class ForcedExit : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = PrepareGameDirectory();
    previous = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override { fs::current_path(previous); }
  std::optional<Bytes> File(const char* name) { return ReadFileBytes(dir + name); }
  std::string dir;
  fs::path previous;
};

TEST_F(ForcedExit, EveryStageKeepsWhatItShouldAndNothingFalse) {
  const std::string close = "close\nwait 1\n";
  const struct {
    const char* what;
    std::string ending;
    int status;
  } endings[] = {{"closed", close, 0},
                 {"hidden, then killed", "hide\n", 3},
                 {"hidden, then closed", "hide\nwait 1\n" + close, 0}};
  for (const auto& ending : endings)
    for (const Stage& stage : Stages()) {
      Stage s = stage;
      ASSERT_TRUE(s.script.ends_with(close)) << s.what;
      s.script = s.script.substr(0, s.script.size() - close.size()) + ending.ending;
      const std::string label =
          std::string(s.what) + " in mode " + std::to_string(s.mode) + ", " + ending.what;
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".tmp") fs::remove(entry.path());
      // The files as the last run left them: a game in progress and a record of results.
      ClearGame();
      DeleteFile(dir + "OPTIONS.QDX");
      LoadOptions();  // the defaults
      PlayerMode = s.mode;
      CurrentPlayer = s.position->currentPlayer;
      MoveCount = static_cast<int16_t>(s.position->moves.size());
      ASSERT_TRUE(SaveOptions());
      Bytes stats;
      for (size_t i = 0; i < 8; ++i) PutInt16(stats, 2 * i, Before[i]);
      ASSERT_TRUE(WriteFileAtomic(dir + "STATS.QDX", stats));
      ASSERT_TRUE(WriteFileAtomic(dir + "MOVELIST.QDX", SavedGameBytes(s.position->moves)));
      const auto options = File("OPTIONS.QDX"), moves = File("MOVELIST.QDX");

      ClearGame();
      ASSERT_EQ(RunWithScript(s.script, RunProgram), ending.status) << label;

      if (s.untouched) {
        EXPECT_EQ(File("OPTIONS.QDX"), options) << label;
        EXPECT_EQ(File("STATS.QDX"), stats) << label;
        EXPECT_EQ(File("MOVELIST.QDX"), moves) << label;
      } else {
        const Bytes saved = File("OPTIONS.QDX").value_or(Bytes{});
        EXPECT_EQ(GetInt16(saved, PlayerModeAt), s.mode) << label;
        EXPECT_EQ(GetInt16(saved, MoveCountAt), s.moves) << label;
        EXPECT_EQ(GetInt16(saved, CurrentPlayerAt), s.player) << label;
        EXPECT_EQ(StatisticsIn(File("STATS.QDX").value_or(Bytes{})), s.statistics) << label;
        const auto game = File("MOVELIST.QDX");
        EXPECT_EQ(game.has_value(), s.moves > 0) << label;
        if (game) {
          // The position's moves, then whatever was played on it, then nothing.
          const Bytes before = SavedGameBytes(s.position->moves);
          EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4 * s.position->moves.size(),
                                 game->begin()))
              << label;
          for (int n = 1; n <= MaxMoves; ++n)
            EXPECT_EQ(GetInt16(*game, 4 * (n - 1)) != 0, n <= s.moves) << label << " move " << n;
        }
      }
      for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".tmp") << label << ": " << entry.path();

      // The next start: the kept game with every stone its player's, or an empty board.
      NextStart();
      EXPECT_EQ(MoveCount, s.moves) << label;
      EXPECT_EQ(CurrentPlayer, s.player) << label;
      EXPECT_EQ(PlayerMode, s.mode) << label;
      EXPECT_EQ(Statistics.Wins, s.statistics[0]) << label;
      EXPECT_EQ(Statistics.Losses, s.statistics[1]) << label;
      EXPECT_EQ(Statistics.UnfinishedGames, s.statistics[7]) << label;
      int stones = 0;
      for (int c = 1; c <= FieldColumns; ++c)
        for (int r = 1; r <= FieldRows; ++r) stones += Board(c, r) == 1 || Board(c, r) == 2;
      EXPECT_EQ(stones, s.moves) << label;
      for (int n = 1; n <= MoveCount; ++n) {
        const int c = MoveList(n, 1), r = MoveList(n, 2), owner = n % 2 == 1 ? 1 : 2;
        EXPECT_EQ(Board(c, r), owner) << label << " move " << n;
        EXPECT_TRUE(CellShows(c, r, owner == 1 ? 12 : 9)) << label << " move " << n;
      }
      // The kept game stays on disk until it is decided.
      EXPECT_EQ(FileExists(dir + "MOVELIST.QDX"), s.moves > 0) << label;
    }
}

// A file of the player's that is there but cannot be read (here a link to the one file every
// process has that gives a read error at its start) ends the start naming it, and neither it nor
// any other file is written over or deleted: the player's game and results wait for a fix.
TEST_F(ForcedExit, AFileThatCannotBeReadEndsTheStartAndNothingIsWritten) {
  for (const char* name : {"STATS.QDX", "OPTIONS.QDX", "MOVELIST.QDX"}) {
    ClearGame();
    DeleteFile(dir + "OPTIONS.QDX");
    LoadOptions();
    MoveCount = static_cast<int16_t>(HumanFour.moves.size());
    ASSERT_TRUE(SaveOptions());
    ASSERT_TRUE(WriteFileAtomic(dir + "STATS.QDX", Bytes(16, 1)));
    ASSERT_TRUE(WriteFileAtomic(dir + "MOVELIST.QDX", SavedGameBytes(HumanFour.moves)));
    fs::remove(dir + name);
    fs::create_symlink("/proc/self/mem", dir + name);
    ASSERT_TRUE(FileUnreadable(dir + name)) << name;
    std::vector<std::optional<Bytes>> before;
    for (const char* other : {"STATS.QDX", "OPTIONS.QDX", "MOVELIST.QDX"})
      before.push_back(File(other));

    ClearGame();
    EXPECT_EQ(RunWithScript(std::string(Boot) + "close\n", RunProgram), 1) << name;

    EXPECT_TRUE(fs::is_symlink(dir + name)) << name;
    size_t i = 0;
    for (const char* other : {"STATS.QDX", "OPTIONS.QDX", "MOVELIST.QDX"})
      EXPECT_EQ(File(other), before[i++]) << name << " then " << other;
    fs::remove(dir + name);
  }
}

}  // namespace
