#include "records/saved_game.h"

#include <string>

#include "core/board.h"
#include "core/mouse_wait.h"
#include "core/working_dir.h"
#include "music/songs.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "records/statistics.h"
#include "settings/options_file.h"
#include "ui/board_view.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/picture.h"
#include "ui/text.h"

bool SettingsLoaded = false;

namespace {

constexpr size_t SavedGameBytes = 4 * MaxMoves;

std::string SavedGameFile() {
  return WorkingDir + "MOVELIST.QDX";
}

// All 540 entries, the empty ones too, so the file always has its full length.
void WriteSavedGame() {
  Bytes bytes(SavedGameBytes, 0);
  for (int n = 1; n <= MaxMoves; ++n) {
    PutInt16(bytes, 4 * (n - 1), MoveList(n, 1));
    PutInt16(bytes, 4 * (n - 1) + 2, MoveList(n, 2));
  }
  WriteFileAtomic(SavedGameFile(), bytes);
}

void DrawButton(float x1, float x2, float labelX, const char* label) {
  DrawRaisedFrame(x1, 100, x2, 120, 7);
  DrawText(labelX, 107, 0, label);
}

// Pressed for half a second, then up again before the screen goes.
void PressAndRelease(float x1, float x2, float labelX, const char* label) {
  PressButton(x1, 100, x2, 120, labelX, 107, label, 0.5f);
  DrawButton(x1, x2, labelX, label);
}

// Stopped before anything is freed: the driver must not play from released memory.
void StopMusic() {
  StopSong();
  FreeSong(SongHandle);
  FreeAllSongs();
}

}  // namespace

void RestoreSavedGame() {
  const std::string file = SavedGameFile();
  int restored = 0;
  // Moves alternate, but the game need not have begun with player 1: when the computer opened
  // it, the odd moves are player 2's. The player to move and the move count tell who began.
  int opener = 1;
  if (MoveCount > 0 && (CurrentPlayer == 1 || CurrentPlayer == 2))
    opener = MoveCount % 2 == 0 ? CurrentPlayer : 3 - CurrentPlayer;
  if (FileLength(file) != 0) {
    const Bytes bytes = ReadFileBytes(file, SavedGameBytes).value_or(Bytes{});
    // The moves end at the first entry that is not a move onto a free cell of the field: the
    // empty entries behind the last move, or whatever a damaged file holds there.
    bool ended = false;
    for (int n = 1; n <= MaxMoves; ++n) {
      const int16_t column = GetInt16(bytes, 4 * (n - 1));
      const int16_t row = GetInt16(bytes, 4 * (n - 1) + 2);
      if (ended || !IsLegalMove(column, row)) {
        ended = true;
        MoveList(n, 1) = 0;
        MoveList(n, 2) = 0;
        continue;
      }
      MoveList(n, 1) = column;
      MoveList(n, 2) = row;
      const int player = n % 2 == 1 ? opener : 3 - opener;
      Board(column, row) = static_cast<int16_t>(player);
      ActivateNeighbourhood(column, row, 1);
      DrawCellSymbol(column, row, player);
      restored = n;
    }
  }
  DeleteFile(file);
  // The options announce the game; when the board holds another one, the board wins.
  if (MoveCount != restored) {
    MoveCount = static_cast<int16_t>(restored);
    CurrentPlayer = static_cast<int16_t>(restored % 2 == 0 ? opener : 3 - opener);
  }
}

void ExitProgram() {
  WaitMouseRelease();
  if (MoveCount != 0) {
    ShowMouse(0);
    DrawRaisedFrame(99, 59, 220, 130, 0);
    DrawText(109, 70, 7, "Save current game");
    DrawText(110, 85, 7, "for next time?");
    DrawButton(109, 155, 122, "YES");
    DrawButton(165, 210, 181, "NO");
    ShowMouse(1);
    for (;;) {
      // The answer counts when the button goes down.
      WaitMouseEvent();
      if (MouseState.Buttons != 1) continue;
      const float x = MousePixelX(), y = MousePixelY();
      if (y <= 100 || y >= 120) continue;
      if (x > 109 && x < 155) {
        ShowMouse(0);
        WriteSavedGame();
        PressAndRelease(109, 155, 122, "YES");
        break;
      }
      if (x > 165 && x < 210) {
        ShowMouse(0);
        PressAndRelease(165, 210, 181, "NO");
        CountUnfinishedGame();
        // The options must not announce moves that were not kept.
        MoveCount = 0;
        break;
      }
    }
  }
  SaveOptions();
  StopMusic();
  ClearScreen();
  ShowBitmap(WorkingDir + "THANKS.QDX");
  // A click or a key, whichever comes first; a key counts without the mouse moving.
  for (;;) {
    ReadMouse();
    if (MouseState.Buttons != 0 || !InKey().empty()) break;
  }
  EndProgram(0);
}

void ForcedExit() {
  // Keeps what the exit would keep, without its questions: a game in progress is saved as YES
  // saves it. Before the start-up has loaded the files there is nothing of the player's to keep,
  // and writing the defaults would only overwrite what is there.
  if (SettingsLoaded) {
    if (MoveCount != 0) WriteSavedGame();
    SaveOptions();
    SaveStatistics();
  }
  StopMusic();
  EndProgram(0);
}
