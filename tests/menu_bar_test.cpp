// The menu bar: its texts from the generated menu files, opening and moving between menus,
// highlighting and help lines, what a click runs, and the screen it leaves behind.
#include "ui/menu_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "support/testing.h"
#include "ui/board_view.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

constexpr int StillOpen = 3;  // the script ended while the menu bar waited

// True when every lit pixel of the text's glyphs shows the colour on page 0.
bool ShowsText(int x, int y, int colour, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    for (int r = 0; r < 6; ++r) {
      const auto row = static_cast<uint16_t>(FontTable[code][r + 1]);
      for (int k = 0; k < 7; ++k) {
        if ((row >> (15 - k) & 1) && PagePixel(0, x + 6 * static_cast<int>(i) + k, y + r) != colour)
          return false;
      }
    }
  }
  return true;
}

class MenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7);
    PrepareMouse();
    WorkingDir = GameFile("");
    LoadFont();
    LoadMenuBar();
    WorkingDir = TemporaryDirectory();  // where the commands keep their files
    Player1Colour = 12, Player1Symbol = "X";
    Player2Colour = 9, Player2Symbol = "O";
    GridStyle = 1;
    PlayerMode = 0;
    ClearBoard();
    for (int n = 1; n <= MaxMoves; ++n) MoveList(n, 1) = MoveList(n, 2) = 0;
    const int cells[4][2] = {{10, 8}, {11, 8}, {10, 9}, {12, 9}};
    for (int n = 1; n <= 4; ++n) {
      MoveList(n, 1) = static_cast<int16_t>(cells[n - 1][0]);
      MoveList(n, 2) = static_cast<int16_t>(cells[n - 1][1]);
      SetCell(cells[n - 1][0], cells[n - 1][1], static_cast<int16_t>(2 - n % 2));
    }
    MoveCount = 4;
    CurrentPlayer = 1;
    RedrawGameScreen();
    Game = PagePixels(0);
    ShowMouse(1);
  }
  static void ExpectMenuOpen(int menu, int highlighted) {
    for (int k = 1; k <= MenuCount; ++k) {
      EXPECT_TRUE(ShowsText(80 * k - 75, 5, k == menu ? 15 : 7, MenuText[k][1])) << "title " << k;
    }
    const int items = menu == 1 ? 2 : menu == 2 ? 7 : menu == 3 ? 3 : 2;
    EXPECT_EQ(PagePixel(0, 80 * menu - 80, 17), 7) << "drop-down of menu " << menu;
    EXPECT_EQ(PagePixel(0, 80 * menu - 1, 15 * items + 17), 0);
    for (int e = 2; e <= items + 1; ++e) {
      EXPECT_TRUE(
          ShowsText(80 * menu - 75, 15 * e - 8, e == highlighted ? 15 : 7, MenuText[menu][e]))
          << "item " << e;
    }
    EXPECT_TRUE(ShowsText(5, 189, 7, MenuHelp[menu][highlighted <= 1 ? 1 : highlighted]));
  }
  std::vector<int> Game;
};

TEST(MenuFiles, TheGeneratedFilesHoldOurMenus) {
  WorkingDir = GameFile("");
  LoadMenuBar();
  const char* titles[] = {"", "Game", "Options", "Statistics", "Help"};
  const int items[] = {0, 2, 7, 3, 2};
  for (int m = 1; m <= MenuCount; ++m) {
    EXPECT_EQ(MenuText[m][1], (std::string(titles[m]) + "          ").substr(0, 10));
    for (int e = 1; e <= MenuEntries; ++e) {
      ASSERT_EQ(MenuText[m][e].size(), 10u);
      ASSERT_EQ(MenuHelp[m][e].size(), 50u);
      const bool used = e <= items[m] + 1;
      EXPECT_EQ(MenuText[m][e].find('#') == std::string::npos, used) << m << " " << e;
      if (used) {
        EXPECT_NE(MenuHelp[m][e].find_first_not_of(' '), std::string::npos);
      }
    }
  }
  EXPECT_EQ(MenuText[2][2], "Take Back ");
  EXPECT_EQ(MenuText[2][8], "Defaults  ");
}

TEST(MenuFiles, TheStoredFormHidesTheTextAndComesBack) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string stored = EncodeMenuField(all, 256);
  ASSERT_EQ(stored.size(), 3u * 256);
  EXPECT_EQ(DecodeMenuField(stored), all);
  // The same character twice is stored differently, and the noise digits change.
  const std::string twice = EncodeMenuField("AA", 2);
  EXPECT_NE(twice.substr(0, 3), twice.substr(3, 3));
  // Shorter texts are padded with spaces; a partial group at the end is no character.
  EXPECT_EQ(DecodeMenuField(EncodeMenuField("Hi", 4)), "Hi  ");
  EXPECT_EQ(DecodeMenuField(EncodeMenuField("Hi", 2) + "\x05\x06"), "Hi");
  // Digits that spell a code above 255 (here 999) read as character 0.
  EXPECT_EQ(DecodeMenuField(std::string("\x09\x13\x1D", 3)), std::string(1, '\0'));
}

TEST_F(MenuBar, MissingOrShortMenuFilesGiveCharactersOfCodeZero) {
  const Bytes texts = ReadFileBytes(GameFile("MENUBAR1.QDX")).value();
  ASSERT_TRUE(
      WriteFileAtomic(WorkingDir + "MENUBAR1.QDX", Bytes(texts.begin(), texts.begin() + 45)));
  LoadMenuBar();
  EXPECT_EQ(MenuText[1][1], "Game      ");
  EXPECT_EQ(MenuText[1][2], std::string("New G") + std::string(5, '\0'));
  EXPECT_EQ(MenuText[3][4], std::string(10, '\0'));
  EXPECT_EQ(MenuHelp[1][1], std::string(50, '\0'));
  // With no "#" left every menu shows all eight slots, and the commands still work.
  EXPECT_EQ(RunWithScript("move 100 2\nwait 0.1\nshot menu_missing_files.png\n", RunMenuBar),
            StillOpen);
  EXPECT_EQ(PagePixel(0, 159, 137), 0);
  EXPECT_EQ(PagePixel(0, 80, 17), 7);
  EXPECT_EQ(RunWithScript("move 100 2\nwait 0.1\nclick 100 25\nwait 0.1\n", RunMenuBar), 0);
  EXPECT_EQ(MoveCount, 2) << "take-back ran";
}

TEST_F(MenuBar, EnteringAtTheRightOpensTheLastMenuAndMovingLeftTheOthers) {
  struct Case {
    const char* script;
    int menu;
  } cases[] = {
      {"move 250 2\nwait 0.1\n", 4},
      {"move 250 2\nwait 0.1\nmove 318 2\nwait 0.1\n", 4},
      {"move 250 2\nwait 0.1\nmove 239 2\nwait 0.1\n", 3},
      {"move 250 2\nwait 0.1\nmove 0 2\nwait 0.1\n", 1},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(RunWithScript(c.script, RunMenuBar), StillOpen);
    SCOPED_TRACE(c.script);
    ExpectMenuOpen(c.menu, 0);
    // Menu 4's drop-down is gone when another menu opened: the board shows there again.
    if (c.menu != 4) {
      EXPECT_EQ(PagePixel(0, 299, 39), Game[39 * 320 + 299]);
    }
  }
}

TEST_F(MenuBar, EnteringAwayFromTheTitlesOpensTheFirstMenu) {
  // Below the bar the pointer chooses no menu; the first one opens.
  EXPECT_EQ(RunWithScript("move 200 100\nwait 0.1\n", RunMenuBar), StillOpen);
  ExpectMenuOpen(1, 0);
}

TEST_F(MenuBar, AnOpenMenuStaysWhileThePointerWanders) {
  const char* script = "move 90 2\nwait 0.1\nmove 300 100\nwait 0.1\nmove 20 190\nwait 0.1\n";
  EXPECT_EQ(RunWithScript(script, RunMenuBar), StillOpen);
  ExpectMenuOpen(2, 0);
}

TEST_F(MenuBar, HighlightingFollowsThePointer) {
  struct Case {
    const char* script;
    int menu, highlighted;
  } cases[] = {
      {"move 100 2\nwait 0.1\nmove 100 39\nwait 0.1\n", 2, 3},
      {"move 100 2\nwait 0.1\nmove 100 19\nwait 0.1\n", 2, 1},  // the strip above the items
      {"move 100 2\nwait 0.1\nmove 100 22\nwait 0.1\n", 2, 2},
      {"move 100 2\nwait 0.1\nmove 100 121\nwait 0.1\n", 2, 8},
      {"move 100 2\nwait 0.1\nmove 100 39\nwait 0.1\nmove 100 122\nwait 0.1\n", 2, 3},
      {"move 100 2\nwait 0.1\nmove 81 39\nwait 0.1\nmove 80 60\nwait 0.1\n", 2, 3},
      // The same item number in the next menu is highlighted afresh.
      {"move 100 2\nwait 0.1\nmove 100 39\nwait 0.1\nmove 180 10\nwait 0.1\nmove 180 39\nwait "
       "0.1\n",
       3, 3},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(RunWithScript(c.script, RunMenuBar), StillOpen);
    SCOPED_TRACE(c.script);
    ExpectMenuOpen(c.menu, c.highlighted);
  }
}

TEST_F(MenuBar, ClicksThatRunNoCommandCloseTheBar) {
  const char* scripts[] = {
      "move 100 2\nwait 0.1\nclick 100 5\nwait 0.1\n",    // the open menu's title
      "move 100 2\nwait 0.1\nclick 100 19\nwait 0.1\n",   // the strip above the first item
      "move 100 2\nwait 0.1\nclick 100 150\nwait 0.1\n",  // the board
      "move 100 2\nwait 0.1\nclick 100 190\nwait 0.1\n",  // the status bar
      "move 100 2\nwait 0.1\nclick 80 25\nwait 0.1\n",    // the drop-down's left edge
      "move 100 2\nwait 0.1\nclick 100 122\nwait 0.1\n",  // its bottom edge
      "move 250 2\nwait 0.1\nclick 250 52\nwait 0.1\n",   // below menu 4's last item
  };
  for (const char* script : scripts) {
    SetUp();
    EXPECT_EQ(RunWithScript(script, RunMenuBar), 0) << script;
    EXPECT_EQ(MoveCount, 4) << script;
    EXPECT_TRUE(PagePixels(0) == Game) << script;
    EXPECT_TRUE(MousePointerVisible());
  }
}

TEST_F(MenuBar, OtherButtonsDoNotClose) {
  const char* script = "move 100 2\nwait 0.1\nclick 100 25 right\nclick 100 25 middle\nwait 0.1\n";
  EXPECT_EQ(RunWithScript(script, RunMenuBar), StillOpen);
  EXPECT_EQ(MoveCount, 4);
  ExpectMenuOpen(2, 2);
}

TEST_F(MenuBar, CommandsReturnToTheGameScreen) {
  // Take-back changes the board: the screen shows it without the menu.
  EXPECT_EQ(RunWithScript("move 100 2\nwait 0.1\nclick 100 25\nwait 0.1\n", RunMenuBar), 0);
  EXPECT_EQ(MoveCount, 2);
  RedrawGameScreen();
  const std::vector<int> taken = PagePixels(0);
  SetUp();
  EXPECT_EQ(RunWithScript("move 100 2\nwait 0.1\nclick 100 25\nwait 0.1\n", RunMenuBar), 0);
  EXPECT_TRUE(PagePixels(0) == taken);
  EXPECT_TRUE(PagePixels(1) == taken);
  EXPECT_TRUE(MousePointerVisible());

  // A dialog that keeps the style leaves exactly the screen the menu bar opened over.
  SetUp();
  const char* grid = "move 100 2\nwait 0.1\nclick 100 85\nwait 0.2\nclick 160 132\nwait 1\n";
  EXPECT_EQ(RunWithScript(grid, RunMenuBar), 0);
  EXPECT_TRUE(PagePixels(0) == Game);
  EXPECT_TRUE(MousePointerVisible());

  SetUp();
  const char* players = "move 100 2\nwait 0.1\nclick 100 70\nwait 0.2\nclick 160 150\nwait 1\n";
  EXPECT_EQ(RunWithScript(players, RunMenuBar), 0);
  EXPECT_TRUE(PagePixels(0) == Game);
  EXPECT_TRUE(MousePointerVisible());
}

TEST_F(MenuBar, DefaultsKeepTheGame) {
  GridStyle = 2;
  Player1Symbol = "#";
  EXPECT_EQ(RunWithScript("move 100 2\nwait 0.1\nclick 100 115\nwait 0.1\n", RunMenuBar), 0);
  EXPECT_EQ(GridStyle, 1);
  EXPECT_EQ(Player1Symbol, "X");
  EXPECT_EQ(MoveCount, 4);
  EXPECT_TRUE(PagePixels(0) == Game);
  EXPECT_TRUE(FileExists(WorkingDir + "OPTIONS.QDX"));
}

TEST_F(MenuBar, NewGameClearsTheBoard) {
  EXPECT_EQ(RunWithScript("move 10 2\nwait 0.1\nclick 10 25\nwait 0.1\n", RunMenuBar), 0);
  EXPECT_EQ(MoveCount, 0);
  EXPECT_EQ(MoveList(1, 1), 0);
  EXPECT_EQ(Board(10, 8), FreeFar);
  EXPECT_EQ(PagePixel(0, 104, 84), 0) << "the stone is gone";
  EXPECT_EQ(PagePixel(0, 100, 5), Game[5 * 320 + 100]) << "no menu bar left";
  EXPECT_TRUE(MousePointerVisible());
}

TEST_F(MenuBar, Screenshots) {
  struct Shot {
    const char* script;
    const char* file;
  } shots[] = {
      {"move 10 2\nwait 0.1\nmove 20 25\nwait 0.1\n", "menu_game.png"},
      {"move 90 2\nwait 0.1\nmove 100 85\nwait 0.1\n", "menu_options.png"},
      {"move 170 2\nwait 0.1\nmove 180 55\nwait 0.1\n", "menu_statistics.png"},
      {"move 250 2\nwait 0.1\nmove 260 19\nwait 0.1\n", "menu_help.png"},
  };
  for (const auto& shot : shots) {
    SetUp();
    DeleteFile(shot.file);
    const std::string script = std::string(shot.script) + "shot " + shot.file + "\n";
    EXPECT_EQ(RunWithScript(script, RunMenuBar), StillOpen);
    EXPECT_TRUE(FileExists(shot.file)) << shot.file;
  }
}

}  // namespace
