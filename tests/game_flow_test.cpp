// Whole games driven by scripted input: start-up, the main loop in its three modes, game end.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/board.h"
#include "core/game_end.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "core/working_dir.h"
#include "music/songs.h"
#include "platform/pc/clock.h"
#include "platform/pc/video.h"
#include "records/statistics.h"
#include "settings/options.h"
#include "support/game.h"
#include "support/testing.h"
#include "ui/board_view.h"

namespace {

using Cells = std::initializer_list<std::pair<int, int>>;

int Stones(int player) {
  int n = 0;
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r) n += Board(c, r) == player;
  return n;
}

// Recorded moves and stones for a position set up by hand.
void Play(int player, Cells cells) {
  for (const auto& [c, r] : cells) {
    SetCell(c, r, static_cast<int16_t>(player));
    ActivateNeighbourhood(c, r, 1);
    ++MoveCount;
    MoveList(MoveCount, 1) = static_cast<int16_t>(c);
    MoveList(MoveCount, 2) = static_cast<int16_t>(r);
  }
}

void RunMainLoop() {
  MainLoop();
}

class Game : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareGameScreen();
    Randomize(7);
    PlayerMode = 0;
    CurrentPlayer = 1;
    MoveCount = 0;
  }
};

TEST_F(Game, ClicksMapToCellsAtTheFieldsEdges) {
  PlayerMode = 2;
  EXPECT_EQ(RunWithScript("click 10 10\nclick 309 189\nclick 5 50\nclick 315 50\nclick 150 -1\n"
                          "wait 0.5\n",
                          RunMainLoop),
            3);
  EXPECT_EQ(Board(1, 1), 1);
  EXPECT_EQ(Board(30, 18), 2);
  EXPECT_EQ(MoveCount, 2);
  EXPECT_EQ(Stones(1) + Stones(2), 2);
}

TEST_F(Game, HumanMoveIsAnsweredAtOnce) {
  EXPECT_EQ(RunWithScript("click 155 95\nwait 0.5\nclick 175 95\nwait 0.5\n", RunMainLoop), 3);
  EXPECT_EQ(MoveCount, 4);
  EXPECT_EQ(Stones(1), 2);
  EXPECT_EQ(Stones(2), 2);
  EXPECT_EQ(MoveList(1, 1), 15);
  EXPECT_EQ(MoveList(1, 2), 9);
  EXPECT_EQ(MoveList(3, 1), 17);
  EXPECT_EQ(Board(MoveList(2, 1), MoveList(2, 2)), 2);
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_TRUE(CellShows(15, 9, 12));
  EXPECT_TRUE(CellShows(MoveList(2, 1), MoveList(2, 2), 9));
}

TEST_F(Game, OccupiedCellsOtherButtonsAndTheMenuStripPlaceNothing) {
  Play(1, {{10, 10}});
  Play(2, {{11, 10}});
  const char* script =
      "click 105 105\n"        // occupied
      "click 125 125 right\n"  // free, right button
      "click 125 125 middle\n"
      "move 100 2\nwait 0.3\n"  // the menu bar opens by itself
      "click 125 125\nwait 0.3\n";
  EXPECT_EQ(RunWithScript(script, RunMainLoop), 3);
  EXPECT_EQ(MoveCount, 2);
  EXPECT_EQ(Board(12, 12), FreeFar);
}

TEST_F(Game, TheMenuStripOpensTheMenuBar) {
  EXPECT_EQ(RunWithScript("move 100 3\nwait 0.3\n", RunMainLoop), 3);
  EXPECT_EQ(PagePixel(0, 0, 0), 7);  // the bar's raised frame
  EXPECT_EQ(PagePixel(0, 319, 16), 0);
  EXPECT_EQ(PagePixel(0, 1, 185), 15);  // the status bar
}

TEST_F(Game, HumanFiveEndsTheGameWithoutCountingTheMove) {
  Play(1, {{1, 5}});
  Play(2, {{1, 7}});
  Play(1, {{2, 5}});
  Play(2, {{2, 7}});
  Play(1, {{3, 5}});
  Play(2, {{3, 7}});
  Play(1, {{4, 5}});
  Play(2, {{4, 8}});
  EXPECT_EQ(RunWithScript("click 55 55\nwait 4\n", RunMainLoop), 3);
  EXPECT_EQ(Board(5, 5), 1);
  EXPECT_EQ(Statistics.Wins, 1);
  EXPECT_EQ(Statistics.FastestWin, 8);
  EXPECT_EQ(MoveCount, 0);             // the finished game is no game in progress
  EXPECT_EQ(PagePixel(0, 99, 59), 7);  // the result panel
  bool won = false;
  for (int x = 109; x < 160; ++x)
    for (int y = 70; y < 76; ++y) won |= PagePixel(0, x, y) == 12;
  EXPECT_TRUE(won) << "YOU WON. in light red";
}

TEST_F(Game, ComputerOpensWhenItIsToMove) {
  CurrentPlayer = 2;
  EXPECT_EQ(RunWithScript("wait 0.2\n", RunMainLoop), 3);
  ASSERT_EQ(MoveCount, 1);
  EXPECT_GE(MoveList(1, 1), 12);
  EXPECT_LE(MoveList(1, 1), 19);
  EXPECT_GE(MoveList(1, 2), 6);
  EXPECT_LE(MoveList(1, 2), 11);
  EXPECT_EQ(Board(MoveList(1, 1), MoveList(1, 2)), 2);
  EXPECT_EQ(CurrentPlayer, 1);
}

TEST_F(Game, HumansAlternateSymbolsAndColours) {
  PlayerMode = 2;
  EXPECT_EQ(RunWithScript("click 55 55\nclick 75 55\nclick 95 55\nwait 0.2\n", RunMainLoop), 3);
  EXPECT_EQ(Board(5, 5), 1);
  EXPECT_EQ(Board(7, 5), 2);
  EXPECT_EQ(Board(9, 5), 1);
  EXPECT_TRUE(CellShows(5, 5, 12));
  EXPECT_TRUE(CellShows(7, 5, 9));
  EXPECT_FALSE(CellShows(7, 5, 12));
  EXPECT_EQ(CurrentPlayer, 2);
  EXPECT_EQ(MoveCount, 3);
}

TEST_F(Game, SwitchingToTheComputerInPlayerTwosTurnLetsTheComputerMove) {
  PlayerMode = 2;
  const char* script =
      "click 55 55\n"  // X in a human-against-human game
      "move 100 2\nwait 0.2\nmove 100 70\nwait 0.2\nclick 100 70\nwait 0.5\n"  // Players
      "click 55 57\nwait 0.3\nclick 160 150\nwait 1.5\n";  // human - computer, OK
  EXPECT_EQ(RunWithScript(script, RunMainLoop), 3);
  EXPECT_EQ(PlayerMode, 0);
  EXPECT_EQ(Stones(1), 1);
  EXPECT_EQ(Stones(2), 1);
  EXPECT_EQ(MoveCount, 2);
  EXPECT_EQ(CurrentPlayer, 1);
}

TEST_F(Game, AGameTheComputerOpenedKeepsItsSymbolsWhenRedrawn) {
  CurrentPlayer = 2;
  EXPECT_EQ(RunWithScript("wait 0.2\n", RunMainLoop), 3);
  ASSERT_EQ(MoveCount, 1);
  const int c = MoveList(1, 1), r = MoveList(1, 2);
  RedrawGameScreen();
  EXPECT_TRUE(CellShows(c, r, 9));  // player 2's colour, though it is move 1
  EXPECT_FALSE(CellShows(c, r, 12));
}

TEST_F(Game, ComputerAgainstComputerEndsAtOnceOnPlayerOnesFive) {
  PlayerMode = 1;
  Play(1, {{10, 9}});
  Play(2, {{10, 3}});
  Play(1, {{11, 9}});
  Play(2, {{20, 3}});
  Play(1, {{12, 9}});
  Play(2, {{25, 15}});
  Play(1, {{13, 9}});
  Play(2, {{3, 15}});
  CurrentPlayer = 1;
  EXPECT_EQ(RunWithScript("wait 4\n", RunMainLoop), 3);
  EXPECT_TRUE(Board(9, 9) == 1 || Board(14, 9) == 1);
  EXPECT_EQ(Stones(2), 4);  // player 2 did not move again
  bool symbol = false;
  for (int x = 150; x < 157; ++x)
    for (int y = 70; y < 76; ++y) symbol |= PagePixel(0, x, y) == 12;
  EXPECT_TRUE(symbol) << "the winner's symbol in its colour";
}

TEST_F(Game, ReplayPromptButtonsAreStrict) {
  PlayerMode = 2;
  Play(1, {{3, 3}});
  // The panel appears half a second after the five.
  EXPECT_EQ(RunWithScript("wait 1\nclick 110 110\nclick 155 110\nclick 130 100\nclick 130 120\n"
                          "click 130 110 right\nwait 1\n",
                          [] { EndGame(1); }),
            3);
  EXPECT_EQ(Board(3, 3), 1);  // still waiting: no new game
  EXPECT_EQ(RunWithScript("wait 1\nclick 130 110\nwait 1\n", [] { EndGame(1); }), 0);
  EXPECT_EQ(Board(3, 3), FreeFar);
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_EQ(PagePixel(0, 100, 60), 0);  // the panel's highlight is gone: an empty cell
}

TEST_F(Game, ReplayPromptNoLeavesTheGameWithoutASaveQuestion) {
  PlayerMode = 2;
  Play(1, {{3, 3}});
  EXPECT_EQ(RunWithScript("wait 1\nclick 190 110\nwait 2\n", [] { EndGame(1); }), 3);
  EXPECT_EQ(ScreenMode(), 13);  // the farewell picture, no "Save current game"
  EXPECT_FALSE(std::filesystem::exists(WorkingDir + "MOVELIST.QDX"));
}

// A full field without five: runs of at most two in every direction.
void FillField(int leaveFree) {
  int n = 0;
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) {
      if (n++ >= MaxMoves - leaveFree) continue;
      SetCell(c, r, static_cast<int16_t>((c + 2 * r) % 4 < 2 ? 1 : 2));
      MoveList(n, 1) = static_cast<int16_t>(c);
      MoveList(n, 2) = static_cast<int16_t>(r);
    }
  }
  MoveCount = static_cast<int16_t>(MaxMoves - leaveFree);
}

TEST_F(Game, FullFieldStopsTheComputer) {
  FillField(1);
  SetCell(30, 18, FreeNear);
  // The last free cell: the human fills it, the computer has no answer and is not asked.
  EXPECT_EQ(RunWithScript("click 305 185\nwait 0.5\nclick 100 100\nwait 0.2\n", RunMainLoop), 3);
  EXPECT_EQ(MoveCount, MaxMoves);
  EXPECT_EQ(Board(30, 18), 1);
  PlayerMode = 1;
  EXPECT_EQ(RunWithScript("wait 0.5\n", RunMainLoop), 3);
  EXPECT_EQ(MoveCount, MaxMoves);
}

std::string ScreenText() {
  std::string text;
  for (int r = 0; r < TextRows; ++r) {
    for (int c = 0; c < TextColumns; ++c) text += static_cast<char>(TextCharAt(c, r));
    text += '\n';
  }
  return text;
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = PrepareGameDirectory();
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override { std::filesystem::current_path(previous); }
  std::filesystem::path previous;
};

TEST_F(Startup, BootScreenAndTheMusicPromptsKeys) {
  EXPECT_EQ(RunWithScript("wait 0.5\nkey 3\nkey 0\nkey a\nkey ENTER\nwait 0.5\n", RunProgram), 3);
  const std::string text = ScreenText();
  EXPECT_NE(text.find(" \xBA QUINTRIX - Connect 5 with artificial intelligence \xBA"),
            std::string::npos);
  for (const char* line :
       {" > Mouse Initialization...[OK]", " > Detecting Working Directory...[OK]",
        " > Loading Font...[OK]", " > Reading Menu Bar Items...[OK]",
        " > Loading Statistics...[OK]", " > Loading Game Options...[OK]",
        " \xBA [1] MIDI BACKGROUND MUSIC \xBA", " \xBA [2] NO MUSIC              \xBA"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(ScreenMode(), 0);              // still waiting for 1 or 2
  EXPECT_EQ(TextAttributeAt(0, 0), 0x1E);  // yellow on blue
}

TEST_F(Startup, TwoSkipsTheDriverLineAndOneShowsIt) {
  EXPECT_EQ(RunWithScript("wait 0.5\nkey 2\nwait 0.3\n", RunProgram), 3);
  EXPECT_EQ(ScreenText().find("Loading Midi Drivers"), std::string::npos);
  EXPECT_EQ(MusicEnabled, 0);
}

TEST_F(Startup, OneLoadsTheDrivers) {
  EXPECT_EQ(RunWithScript("wait 0.5\nkey 1\nwait 0.3\n", RunProgram), 3);
  EXPECT_NE(ScreenText().find(" > Loading Midi Drivers...[OK]"), std::string::npos);
  EXPECT_EQ(MusicEnabled, 1);
}

TEST_F(Startup, AFirstStartEndsOnAnEmptyBoard) {
  EXPECT_EQ(RunWithScript("wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 1\n", RunProgram), 3);
  EXPECT_EQ(ScreenMode(), 7);
  EXPECT_EQ(MoveCount, 0);
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_EQ(PagePixel(0, 0, 0), 7);  // the board's frame
  EXPECT_EQ(PagePixel(0, 9, 9), 7);  // dotted grid: light grey at the crossings
  EXPECT_EQ(PagePixel(0, 10, 9), 8);
}

}  // namespace
