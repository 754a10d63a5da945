// The game kept between an exit and the next start, the exit itself and the forced end.
#include "records/saved_game.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/mouse_wait.h"
#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/pc/video.h"
#include "records/statistics.h"
#include "settings/options.h"
#include "settings/options_file.h"
#include "support/game.h"
#include "support/testing.h"
#include "ui/board_view.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

constexpr int Moves[3][2] = {{5, 5}, {6, 5}, {5, 6}};

std::string SavedGame() {
  return WorkingDir + "MOVELIST.QDX";
}

int16_t OptionsField(size_t offset) {
  return GetInt16(ReadFileBytes(WorkingDir + "OPTIONS.QDX").value_or(Bytes{}), offset);
}
constexpr size_t PlayerModeAt = 20, CurrentPlayerAt = 30, MoveCountAt = 32;

int CellsHolding(int code) {
  int count = 0;
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r) count += Board(c, r) == code;
  return count;
}

bool MarginIntact() {
  for (int c = -3; c <= FieldColumns + 4; ++c)
    for (int r = -3; r <= FieldRows + 4; ++r) {
      const bool inside = c >= 1 && c <= FieldColumns && r >= 1 && r <= FieldRows;
      if (!inside && Board(c, r) != Border) return false;
    }
  return true;
}

void Exit() {
  ExitProgram();
}

// Answers, then the farewell picture is left with a click.
constexpr const char* AnswerYes = "wait 0.1\nclick 130 110\nwait 1\nclick 10 10\n";
constexpr const char* AnswerNo = "wait 0.1\nclick 190 110\nwait 1\nclick 10 10\n";

// The program ends while the farewell's button is down; the next run starts with it let go.
void LetGo() {
  RunWithScript("up left\nwait 0.1\n", WaitMouseRelease);
}

class SavedGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorkingDir = TemporaryDirectory();
    for (const char* name : {"QUINTRIX.FNT", "THANKS.QDX"})
      std::filesystem::copy_file(GameFile(name), WorkingDir + name);
    LoadFont();
    LoadMouseCaller();
    InitMouse();
    SetScreenMode(7);
    ClearGame();
    LoadStatistics();
    LoadOptions();
    SavedGameRead = true;
    ClearGame();
    LetGo();
  }
  void TearDown() override { SavedGameRead = false; }
};

TEST_F(SavedGameTest, YesKeepsTheGameForTheNextStart) {
  for (const int16_t mode : {2, 0}) {
    WorkingDir = TemporaryDirectory();
    for (const char* name : {"QUINTRIX.FNT", "THANKS.QDX"})
      std::filesystem::copy_file(GameFile(name), WorkingDir + name);
    SetScreenMode(7);
    ClearGame();
    LetGo();
    PlayerMode = mode;
    PlayMoves(Moves, 3);
    EXPECT_EQ(RunWithScript(AnswerYes, Exit), 0);
    EXPECT_EQ(ScreenMode(), 13);  // the farewell picture

    const Bytes file = ReadFileBytes(SavedGame()).value_or(Bytes{});
    ASSERT_EQ(file.size(), 2160u);
    for (int n = 1; n <= MaxMoves; ++n) {
      const int c = n <= 3 ? Moves[n - 1][0] : 0, r = n <= 3 ? Moves[n - 1][1] : 0;
      ASSERT_EQ(GetInt16(file, 4 * (n - 1)), c) << n;
      ASSERT_EQ(GetInt16(file, 4 * (n - 1) + 2), r) << n;
    }
    EXPECT_EQ(OptionsField(PlayerModeAt), mode);
    EXPECT_EQ(OptionsField(MoveCountAt), 3);
    EXPECT_EQ(OptionsField(CurrentPlayerAt), 2);

    // Player 2 is to move: in mode 0 that is the computer, which the main loop lets play.
    NextStart();
    EXPECT_EQ(MoveCount, 3);
    EXPECT_EQ(CurrentPlayer, 2);
    EXPECT_EQ(PlayerMode, mode);
    EXPECT_EQ(Board(5, 5), 1);
    EXPECT_EQ(Board(6, 5), 2);
    EXPECT_EQ(Board(5, 6), 1);
    EXPECT_EQ(Board(6, 6), FreeNear);
    EXPECT_EQ(Board(20, 15), FreeFar);
    EXPECT_EQ(MoveList(3, 1), 5);
    EXPECT_EQ(MoveList(4, 1), 0);
    EXPECT_TRUE(CellShows(5, 5, static_cast<int>(Player1Colour)));
    EXPECT_TRUE(CellShows(6, 5, static_cast<int>(Player2Colour)));
    // Kept until the game is decided: a crash from here on loses nothing.
    EXPECT_TRUE(FileExists(SavedGame()));
  }
}

TEST_F(SavedGameTest, AGameTheComputerOpenedComesBackWithItsOwners) {
  // The computer opened: moves 1 and 3 are player 2's, and the human is to move.
  PlayerMode = 0;
  PlayMoves(Moves, 3);
  for (int n = 1; n <= 3; ++n) SetCell(Moves[n - 1][0], Moves[n - 1][1], n % 2 == 1 ? 2 : 1);
  CurrentPlayer = 1;
  EXPECT_EQ(RunWithScript(AnswerYes, Exit), 0);
  NextStart();
  EXPECT_EQ(MoveCount, 3);
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_EQ(Board(5, 5), 2);
  EXPECT_EQ(Board(6, 5), 1);
  EXPECT_EQ(Board(5, 6), 2);
  EXPECT_TRUE(CellShows(5, 5, static_cast<int>(Player2Colour)));
  EXPECT_TRUE(CellShows(6, 5, static_cast<int>(Player1Colour)));
}

TEST_F(SavedGameTest, YesIsTakenAtThePressAndShownPressed) {
  PlayMoves(Moves, 3);
  const int unfinished = Statistics.UnfinishedGames;
  // A right click on YES and a left click beside the buttons are no answer.
  EXPECT_EQ(
      RunWithScript("wait 0.1\nclick 130 110 right\nclick 160 110\nclick 130 90\nwait 0.5\n", Exit),
      3);
  EXPECT_FALSE(FileExists(SavedGame()));
  EXPECT_EQ(PagePixel(0, 153, 110), 7);  // the raised button's right edge

  EXPECT_EQ(RunWithScript("wait 0.1\nmove 130 110\ndown\nwait 0.3\n", Exit), 3);
  EXPECT_TRUE(FileExists(SavedGame()));
  EXPECT_EQ(ScreenMode(), 7);
  EXPECT_EQ(PagePixel(0, 153, 110), 15);  // sunken while it is held
  EXPECT_EQ(Statistics.UnfinishedGames, unfinished);
}

TEST_F(SavedGameTest, NoCountsTheGameAndKeepsNothing) {
  PlayerMode = 0;
  PlayMoves(Moves, 3);
  const int unfinished = Statistics.UnfinishedGames;
  EXPECT_EQ(RunWithScript(AnswerNo, Exit), 0);
  EXPECT_FALSE(FileExists(SavedGame()));
  EXPECT_EQ(OptionsField(MoveCountAt), 0);
  EXPECT_EQ(Statistics.UnfinishedGames, unfinished + 1);

  // CurrentPlayer survives: the computer opens the next game.
  NextStart();
  EXPECT_EQ(Statistics.UnfinishedGames, unfinished + 1);
  EXPECT_EQ(MoveCount, 0);
  EXPECT_EQ(CurrentPlayer, 2);
  EXPECT_EQ(CellsHolding(1) + CellsHolding(2), 0);
}

TEST_F(SavedGameTest, WithoutAGameTheFarewellComesAtOnce) {
  // A finished game has MoveCount 0 already; no question, and a key ends it, mouse untouched.
  PlayMoves(Moves, 3);
  MoveCount = 0;
  EXPECT_EQ(RunWithScript("wait 0.2\nkey SPACE\nwait 0.2\n", Exit), 0);
  EXPECT_EQ(ScreenMode(), 13);
  EXPECT_FALSE(FileExists(SavedGame()));
  EXPECT_EQ(OptionsField(MoveCountAt), 0);
  // Until a key or a button, the farewell stays.
  EXPECT_EQ(RunWithScript("wait 0.2\nmove 40 40\nwait 0.5\n", Exit), 3);
}

TEST_F(SavedGameTest, DamagedSavedGameEndsTheRestoreAtTheFirstBadEntry) {
  using Entries = std::vector<std::array<int, 2>>;
  const struct {
    const char* what;
    Entries entries;
    int restored;
  } cases[] = {
      {"three moves", {{5, 5}, {6, 5}, {5, 6}}, 3},
      {"column beyond the field", {{5, 5}, {31, 5}, {5, 6}}, 1},
      {"row beyond the field", {{5, 5}, {6, 19}}, 1},
      {"into the margin", {{5, 5}, {-3, -3}}, 1},
      {"far outside", {{32767, -32768}}, 0},
      {"a row 0", {{5, 0}, {6, 6}}, 0},
      {"a taken cell", {{5, 5}, {6, 5}, {5, 5}, {7, 7}}, 2},
      {"a move after a gap", {{5, 5}, {0, 0}, {7, 7}}, 1},
      {"a decided game",
       {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {5, 1}, {9, 9}},
       0},
      {"the whole field", {}, MaxMoves},
  };
  for (const auto& c : cases) {
    Entries entries = c.entries;
    if (entries.empty()) {
      // Stripes two columns wide, shifted by one on every row: no five for either player.
      Entries mine, theirs;
      for (int r = 1; r <= FieldRows; ++r)
        for (int col = 1; col <= FieldColumns; ++col)
          ((col / 2 + r) % 2 == 0 ? mine : theirs).push_back({col, r});
      for (size_t n = 0; n < mine.size(); ++n) entries.insert(entries.end(), {mine[n], theirs[n]});
    }
    ASSERT_TRUE(WriteFileAtomic(SavedGame(), SavedGameBytes(entries)));
    ClearGame();
    FillScreen(0);
    MoveCount = MaxMoves;  // what the options said: as many moves as any list may hold
    CurrentPlayer = 1;
    RestoreSavedGame();
    EXPECT_EQ(MoveCount, c.restored) << c.what;
    const auto [c1, r1] = entries[0];
    if (c1 >= 1 && c1 <= FieldColumns && r1 >= 1 && r1 <= FieldRows) {
      EXPECT_EQ(CellShows(c1, r1, static_cast<int>(Player1Colour)), c.restored > 0) << c.what;
    }
    EXPECT_EQ(CurrentPlayer, c.restored % 2 == 0 ? 1 : 2) << c.what;
    EXPECT_EQ(CellsHolding(1), (c.restored + 1) / 2) << c.what;
    EXPECT_EQ(CellsHolding(2), c.restored / 2) << c.what;
    EXPECT_TRUE(MarginIntact()) << c.what;
    for (int n = c.restored + 1; n <= MaxMoves; ++n) {
      ASSERT_EQ(MoveList(n, 1), 0) << c.what;
      ASSERT_EQ(MoveList(n, 2), 0) << c.what;
    }
    // A list that restores nothing is no game to keep; any other stays until it is decided.
    EXPECT_EQ(FileExists(SavedGame()), c.restored > 0) << c.what;
  }
}

// The options count the moves of their game and tell who opened it; a list with more moves
// than they count belongs to another game (an older version, a kill between the two files'
// writes), and no stone may change its owner: it is no saved game.
TEST_F(SavedGameTest, AMoveListTheOptionsDoNotCountIsNoSavedGame) {
  const struct {
    const char* what;
    int announced, player, listed, restored, opener;
  } cases[] = {
      {"the computer opened, as the options say", 4, 2, 4, 4, 2},
      {"the options before a lost game's NO", 0, 2, 4, 0, 0},
      {"the options of the game's start", 2, 1, 5, 0, 0},
      {"a crash kept the last move from the list", 5, 1, 4, 4, 2},
  };
  const std::vector<std::array<int, 2>> game = {{5, 5}, {6, 5}, {5, 6}, {6, 6}, {5, 7}};
  for (const auto& c : cases) {
    ASSERT_TRUE(
        WriteFileAtomic(SavedGame(), SavedGameBytes({game.begin(), game.begin() + c.listed})));
    ClearGame();
    FillScreen(0);
    MoveCount = static_cast<int16_t>(c.announced);
    CurrentPlayer = static_cast<int16_t>(c.player);
    RestoreSavedGame();
    EXPECT_EQ(MoveCount, c.restored) << c.what;
    EXPECT_EQ(CellsHolding(1) + CellsHolding(2), c.restored) << c.what;
    for (int n = 1; n <= c.restored; ++n) {
      const int owner = n % 2 == 1 ? c.opener : 3 - c.opener;
      EXPECT_EQ(Board(game[n - 1][0], game[n - 1][1]), owner) << c.what << " move " << n;
    }
    if (c.restored > 0) {
      EXPECT_EQ(CurrentPlayer, c.restored % 2 == 0 ? c.opener : 3 - c.opener) << c.what;
    }
    // What was no saved game is gone, and the options count no moves.
    EXPECT_EQ(FileExists(SavedGame()), c.restored > 0) << c.what;
    if (c.restored == 0) {
      EXPECT_EQ(OptionsField(MoveCountAt), 0) << c.what;
    }
  }
}

TEST_F(SavedGameTest, ShortLongAndMissingFiles) {
  const struct {
    const char* what;
    size_t bytes;
    int restored;
  } cases[] = {{"missing", 0, 0}, {"one move and a half", 6, 1}, {"twice as long", 4320, 2}};
  for (const auto& c : cases) {
    if (c.bytes > 0) {
      Bytes file(c.bytes, 0);
      PutInt16(file, 0, 5), PutInt16(file, 2, 5);
      if (c.bytes >= 8) PutInt16(file, 4, 6), PutInt16(file, 6, 5);
      // Beyond the 540 records: never read.
      if (c.bytes > 2160) PutInt16(file, 2160, 9), PutInt16(file, 2162, 9);
      // Half a record: the column 6 without its row is no move.
      if (c.bytes == 6) PutInt16(file, 4, 6);
      ASSERT_TRUE(WriteFileAtomic(SavedGame(), file));
    }
    ClearGame();
    MoveCount = 2;
    RestoreSavedGame();
    EXPECT_EQ(MoveCount, c.restored) << c.what;
    EXPECT_EQ(CellsHolding(1) + CellsHolding(2), c.restored) << c.what;
    EXPECT_EQ(Board(9, 9), FreeFar) << c.what;
    EXPECT_EQ(FileExists(SavedGame()), c.restored > 0) << c.what;
  }
}

void PlayOn() {
  PlayMoves(Moves, 3);
  for (;;) WaitMouseEvent();
}

TEST_F(SavedGameTest, TerminationSignalEndsTheGameAsTheCloseButtonDoes) {
  PlayerMode = 2;
  InstallTerminationHandlers();
  EXPECT_EQ(RunWithScript("wait 5\n",
                          [] {
                            PlayMoves(Moves, 3);
                            std::raise(SIGTERM);  // noticed at the next poll
                            for (;;) WaitMouseEvent();
                          }),
            0);
  EXPECT_EQ(ReadFileBytes(SavedGame()).value_or(Bytes{}).size(), 2160u);
  EXPECT_EQ(OptionsField(MoveCountAt), 3);
  NextStart();
  EXPECT_EQ(MoveCount, 3);
  EXPECT_EQ(CellsHolding(1), 2);
  EXPECT_EQ(CellsHolding(2), 1);
}

TEST_F(SavedGameTest, ForcedEndKeepsTheGameOptionsAndStatistics) {
  PlayerMode = 2;
  Statistics.Wins = 4;
  // In the middle of the game, and in the middle of the exit's own question.
  for (void (*during)() : {PlayOn, +[] {
                             PlayMoves(Moves, 3);
                             ExitProgram();
                           }}) {
    ClearGame();
    DeleteFile(SavedGame());
    EXPECT_EQ(RunWithScript("wait 0.3\nclose\nwait 1\n", during), 0);
    EXPECT_EQ(ScreenMode(), 7);  // no farewell picture
    EXPECT_EQ(ReadFileBytes(SavedGame()).value_or(Bytes{}).size(), 2160u);
    EXPECT_EQ(OptionsField(MoveCountAt), 3);
    EXPECT_EQ(OptionsField(PlayerModeAt), 2);
    EXPECT_EQ(GetInt16(ReadFileBytes(WorkingDir + "STATS.QDX").value_or(Bytes{}), 0), 4);
    NextStart();
    EXPECT_EQ(MoveCount, 3);
    EXPECT_EQ(CellsHolding(1), 2);
  }
}

TEST_F(SavedGameTest, ForcedEndWritesNothingBeforeTheFilesAreLoaded) {
  WorkingDir = TemporaryDirectory();
  SavedGameRead = false;
  EXPECT_EQ(RunWithScript("wait 0.3\nclose\nwait 1\n", PlayOn), 0);
  EXPECT_TRUE(std::filesystem::is_empty(WorkingDir));
}

TEST_F(SavedGameTest, ForcedEndAfterAFinishedGameSavesNoGame) {
  EXPECT_EQ(RunWithScript(
                "wait 0.3\nclose\n",
                +[] {
                  PlayMoves(Moves, 3);
                  MoveCount = 0;
                  for (;;) WaitMouseEvent();
                }),
            0);
  EXPECT_FALSE(FileExists(SavedGame()));
  EXPECT_EQ(OptionsField(MoveCountAt), 0);
}

// A result that could not be written in play (here STATS.QDX is a folder with a file in it) gets
// its second try at the exit, and failing again is named on the screen, with status 1: after a
// finished game as after NO.
TEST_F(SavedGameTest, StatisticsThatCannotBeWrittenAreNamedAtTheExit) {
  for (const bool finished : {true, false}) {
    std::filesystem::remove(WorkingDir + "STATS.QDX");
    std::filesystem::create_directories(WorkingDir + "STATS.QDX/kept");
    ClearGame();
    PlayerMode = 0;
    PlayMoves(Moves, 3);
    if (finished) {
      RecordResult(2);  // the computer's five: written in play, and it fails
      MoveCount = 0;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunWithScript(finished ? "wait 0.2\nkey SPACE\n" : AnswerNo, Exit), 1) << finished;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(" ERROR: Could not write STATS.QDX"), std::string::npos) << said;
    EXPECT_EQ(ScreenMode(), 7) << finished;
    EXPECT_NE(CountPixels(2, 2, 200, 8, 15), 0) << finished;
    EXPECT_EQ(OptionsField(MoveCountAt), 0) << finished;
    std::filesystem::remove_all(WorkingDir + "STATS.QDX");
    LetGo();
  }
}

TEST_F(SavedGameTest, AFileThatCannotBeWrittenKeepsNoOtherFromBeingWritten) {
  // A folder where the saved game should go: the game cannot be kept, the rest is.
  const struct {
    const char* what;
    const char* script;
    void (*during)();
  } cases[] = {
      {"close", "wait 0.3\nclose\n", PlayOn},
      {"exit, YES", AnswerYes,
       +[] {
         PlayMoves(Moves, 3);
         ExitProgram();
       }},
  };
  for (const auto& c : cases) {
    ClearGame();
    DeleteFile(WorkingDir + "OPTIONS.QDX");
    DeleteFile(WorkingDir + "STATS.QDX");
    std::filesystem::create_directories(SavedGame());
    PlayerMode = 2;
    Statistics.Wins = 6;
    EXPECT_EQ(RunWithScript(c.script, c.during), 1) << c.what;
    EXPECT_TRUE(std::filesystem::is_directory(SavedGame())) << c.what;
    EXPECT_EQ(OptionsField(MoveCountAt), 3) << c.what;
    EXPECT_EQ(OptionsField(PlayerModeAt), 2) << c.what;
    if (std::string(c.what) == "close") {
      EXPECT_EQ(GetInt16(ReadFileBytes(WorkingDir + "STATS.QDX").value_or(Bytes{}), 0), 6);
    }
    // Named on the screen, not hidden behind the farewell picture.
    EXPECT_EQ(ScreenMode(), 7) << c.what;
    EXPECT_NE(CountPixels(2, 2, 200, 8, 15), 0) << c.what;
    std::filesystem::remove(SavedGame());
    LetGo();
  }
}

}  // namespace
