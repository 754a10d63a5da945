#include "ui/menu_bar.h"

#include <cmath>

#include "ai/advice.h"
#include "ai/settings_dialog.h"
#include "core/board.h"
#include "core/mouse_wait.h"
#include "core/take_back.h"
#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "settings/dialogs.h"
#include "settings/options_file.h"
#include "ui/frames.h"
#include "ui/info_screens.h"
#include "ui/mouse.h"
#include "ui/text.h"

std::string MenuText[MenuCount + 1][MenuEntries + 1];
std::string MenuHelp[MenuCount + 1][MenuEntries + 1];

namespace {

constexpr int Records = MenuCount * MenuEntries;

// Record n (from 1) of a file of fixed-length records; what lies beyond the end reads as zero
// bytes, which decode to characters of code 0.
std::string StoredRecord(const Bytes& file, int n, size_t length) {
  std::string record(length, '\0');
  const size_t start = static_cast<size_t>(n - 1) * length;
  for (size_t i = 0; i < length && start + i < file.size(); ++i) {
    record[i] = static_cast<char>(file[start + i]);
  }
  return record;
}

std::string Fitted(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

// Entries holding "#" are empty slots; the slots in use come first.
int ItemCount(int menu) {
  int items = 0;
  for (int e = 2; e <= MenuEntries; ++e) {
    if (MenuText[menu][e].find('#') == std::string::npos) ++items;
  }
  return items;
}

void ShowStatusText(const std::string& text) {
  FilledBox(5, 189, 310, 195, 0);
  DrawText(5, 189, 7, text);
}

float TitleX(int menu) {
  return 80.0f * static_cast<float>(menu) - 75;
}

void DrawTitles(int open) {
  for (int k = 1; k <= MenuCount; ++k) DrawText(TitleX(k), 5, k == open ? 15 : 7, MenuText[k][1]);
}

// Items of entries 2 to items + 1; the highlighted entry in white (1: none).
void DrawItems(int menu, int items, int highlighted) {
  for (int e = 2; e <= items + 1; ++e) {
    DrawText(TitleX(menu), 15.0f * static_cast<float>(e) - 8, e == highlighted ? 15 : 7,
             MenuText[menu][e]);
  }
}

// Strictly inside the open drop-down's frame, where a click chooses an item.
bool InsideDropDown(int menu, int items, float x, float y) {
  const float left = 80.0f * static_cast<float>(menu) - 80;
  return left < x && x < left + 79 && 17 < y && y < 15.0f * static_cast<float>(items) + 17;
}

void NewGameCommand() {
  CountUnfinishedGame();
  ShowMouse(0);
  ClearScreen();
  NewGame();
  ShowMouse(1);
}

// Runs the command of the item (counted from 1 under the title); false for the new game,
// which has drawn the screen itself.
bool RunCommand(int menu, int item) {
  switch (menu * 10 + item) {
    case 11:
      NewGameCommand();
      return false;
    case 12:
      ExitProgram();
    case 21:
      TakeBack();
      break;
    case 22:
      SuggestMove();
      break;
    case 23:
      ComputerPlayerDialog();
      break;
    case 24:
      PlayerModeDialog();
      break;
    case 25:
      GridStyleDialog();
      break;
    case 26:
      MusicDialog();
      break;
    case 27:
      ResetOptions();
      break;
    case 31:
      ShowStatistics();
      break;
    case 32:
      ClearStatistics();
      break;
    case 33:
      ShowWinChance();
      break;
    case 41:
      ShowGameDescription();
      break;
    case 42:
      ShowAbout();
      break;
    default:
      break;  // the strip above the first item and the empty slots
  }
  return true;
}

}  // namespace

void LoadMenuBar() {
  LoadMenuBarFrom(ReadFileBytes(WorkingDir + "MENUBAR1.QDX", 3 * MenuTextCharacters * Records)
                      .value_or(Bytes{}),
                  ReadFileBytes(WorkingDir + "MENUBAR2.QDX", 3 * MenuHelpCharacters * Records)
                      .value_or(Bytes{}));
}

void LoadMenuBarFrom(const Bytes& texts, const Bytes& helps) {
  for (int m = 1; m <= MenuCount; ++m) {
    for (int e = 1; e <= MenuEntries; ++e) {
      const int n = MenuEntries * (m - 1) + e;
      MenuText[m][e] = Fitted(DecodeMenuField(StoredRecord(texts, n, 3 * MenuTextCharacters)),
                              MenuTextCharacters);
      MenuHelp[m][e] = Fitted(DecodeMenuField(StoredRecord(helps, n, 3 * MenuHelpCharacters)),
                              MenuHelpCharacters);
    }
  }
}

void RunMenuBar() {
  ShowMouse(0);
  SaveBackdrop();
  DrawRaisedFrame(0, 0, 319, 16, 0);
  DrawRaisedFrame(0, 184, 319, 199, 0);
  int open = 0, highlighted = 0, pointed = 0, items = 0;
  float x = 0, y = 0;
  ShowMouse(1);

  do {
    WaitMouseEvent();
    x = MousePixelX();
    y = MousePixelY();
    // Over the bar the pointer chooses the menu; elsewhere the open one stays.
    if (y < 17) pointed = static_cast<int>(std::floor(x / 80)) + 1;
    if (pointed > MenuCount) pointed = MenuCount;
    if (pointed < 1) pointed = 1;
    if (pointed != open) {
      ShowMouse(0);
      if (open != 0) CopyPage(2, 0);
      DrawTitles(pointed);
      if (open == 0) CopyPage(0, 2);
      open = pointed;
      highlighted = 0;
      items = ItemCount(open);
      const float left = 80.0f * static_cast<float>(open) - 80;
      DrawRaisedFrame(left, 17, left + 79, 15.0f * static_cast<float>(items) + 17, 0);
      DrawItems(open, items, 1);
      ShowStatusText(MenuHelp[open][1]);
      ShowMouse(1);
    }
    if (InsideDropDown(open, items, x, y)) {
      const int entry = static_cast<int>(std::floor((y - 22) / 15)) + 2;
      if (entry != highlighted) {
        ShowMouse(0);
        DrawItems(open, items, entry);
        highlighted = entry;
        ShowStatusText(MenuHelp[open][highlighted]);
        ShowMouse(1);
      }
    }
  } while (MouseState.Buttons != 1);
  WaitMouseRelease();

  if (InsideDropDown(open, items, x, y) && !RunCommand(open, highlighted - 1)) return;
  ShowMouse(0);
  RestoreBackdrop();
  ShowMouse(1);
}
