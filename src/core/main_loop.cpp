#include "core/main_loop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/board.h"
#include "core/five.h"
#include "core/game_end.h"
#include "core/master_move.h"
#include "core/mouse_wait.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "records/saved_game.h"
#include "ui/board_view.h"
#include "ui/menu_bar.h"
#include "ui/mouse.h"

float ComputerPace = 0;

namespace {

float LastComputerMoveAt = -1;  // Timer() of the last paced move; -1: none yet
// The mouse as it was when the cursor was drawn. The wait also returns for a pointer that merely
// lies between two whole positions, so the cursor goes only when the mouse really moves.
MouseReading MouseAtCursor;

int OtherPlayer(int player) {
  return player == 1 ? 2 : 1;
}

// The computer's answer in a human-against-computer game. A full field has no answer: the
// computer is not asked, and the human's clicks find no free cell either, so only the menu
// leads on from there.
void ComputerAnswers() {
  if (ChooseComputerMove()) {
    PlaceSymbol(2);
    RecordMove();
    if (CheckFive(CurrentPlayer) == 1) {
      EndGame(CurrentPlayer);
    } else {
      CurrentPlayer = 1;
      KeepGameOnDisk();
    }
  }
  ShowMouse(1);
}

void HumanAgainstComputer() {
  if (!IsLegalMove(MoveColumn, MoveRow)) return;
  ShowMouse(0);
  PlaceSymbol(1);
  if (CheckFive(CurrentPlayer) == 1) {
    // The winning move is not recorded: the statistics count the moves before it.
    EndGame(CurrentPlayer);
    return;
  }
  ActivateNeighbourhood(MoveColumn, MoveRow, 1);
  CurrentPlayer = 2;
  RecordMove();
  KeepGameOnDisk();
  ComputerAnswers();
}

void HumanAgainstHuman() {
  if (!IsLegalMove(MoveColumn, MoveRow)) return;
  ShowMouse(0);
  PlaceSymbol(CurrentPlayer);
  if (CheckFive(CurrentPlayer) == 1) {
    EndGame(CurrentPlayer);
  } else {
    ActivateNeighbourhood(MoveColumn, MoveRow, 1);
    CurrentPlayer = static_cast<int16_t>(OtherPlayer(CurrentPlayer));
    RecordMove();
    KeepGameOnDisk();
  }
  ShowMouse(1);
}

// Whether the pace allows the next move now. The clock wraps at midnight: a time before the
// last move means a new day, and the move is due.
bool PaceAllowsMove() {
  if (ComputerPace <= 0) return true;
  const float now = Timer();
  if (LastComputerMoveAt >= 0 && now >= LastComputerMoveAt &&
      now - LastComputerMoveAt < ComputerPace)
    return false;
  LastComputerMoveAt = now;
  return true;
}

// One move of a computer-against-computer game; a full field stops the game there.
void ComputerAgainstComputer() {
  if (!PaceAllowsMove() || !ChooseComputerMove()) return;
  ShowMouse(0);
  PlaceSymbol(CurrentPlayer);
  const int mover = CurrentPlayer;
  CurrentPlayer = static_cast<int16_t>(OtherPlayer(CurrentPlayer));
  RecordMove();
  // A winning move is not kept: the game end decides the game on disk.
  if (CheckFive(mover) == 1) {
    EndGame(mover);
  } else {
    KeepGameOnDisk();
  }
  ShowMouse(1);
}

// A key of the keyboard cursor: the first arrow shows the cursor where it was last
// (at first under the pointer, or in the middle of the field), the next ones move it within the
// field; Enter and Space put a stone under it. True for a stone, with MoveColumn and MoveRow
// at its cell.
bool UseCursorKey(const std::string& key) {
  int column = 0, row = 0;
  const bool placed = LastCellCursor(column, row);
  const bool shows = CellCursorShows();
  if (key == "\r" || key == " ") {
    if (!shows) return false;
    ShowMouse(0);
    RemoveCellCursor();
    ShowMouse(1);
    MoveColumn = static_cast<int16_t>(column);
    MoveRow = static_cast<int16_t>(row);
    return true;
  }
  if (!placed) {
    column = static_cast<int>(std::floor(MousePixelX() / 10));
    row = static_cast<int>(std::floor(MousePixelY() / 10));
    if (column < 1 || column > FieldColumns || row < 1 || row > FieldRows) {
      column = (FieldColumns + 1) / 2;
      row = (FieldRows + 1) / 2;
    }
  } else if (shows) {
    column = std::clamp(column + (key[1] == 'K' ? -1 : key[1] == 'M' ? 1 : 0), 1, FieldColumns);
    row = std::clamp(row + (key[1] == 'H' ? -1 : key[1] == 'P' ? 1 : 0), 1, FieldRows);
  }
  ShowMouse(0);
  DrawCellCursor(column, row);
  ShowMouse(1);
  MouseAtCursor = MouseState;
  return false;
}

// A move of the human's at (MoveColumn, MoveRow), from a click or from the keyboard.
void HumanMoves() {
  if (PlayerMode == 0) HumanAgainstComputer();
  if (PlayerMode == 2) HumanAgainstHuman();
}

}  // namespace

void PlaceSymbol(int player) {
  ClearMoveMark();
  DrawCellSymbol(MoveColumn, MoveRow, player);
  SetCell(MoveColumn, MoveRow, static_cast<int16_t>(player));
  if (PlayerMode == 1 || (PlayerMode == 0 && player == 2)) MarkComputerMove(MoveColumn, MoveRow);
}

void RecordMove() {
  if (MoveCount >= MaxMoves) return;
  ++MoveCount;
  MoveList(MoveCount, 1) = MoveColumn;
  MoveList(MoveCount, 2) = MoveRow;
}

void MainLoop() {
  if (CurrentPlayer == 2 && PlayerMode == 0) {
    ComputerAnswers();
  } else {
    ShowMouse(1);
  }
  for (;;) {
    const std::string key = WaitMouseEventOrCursorKey();
    if (!key.empty()) {
      if (UseCursorKey(key)) HumanMoves();
    } else {
      // The cursor goes with the mouse.
      if (CellCursorShows() &&
          (MouseState.Column != MouseAtCursor.Column || MouseState.Row != MouseAtCursor.Row ||
           MouseState.Buttons != MouseAtCursor.Buttons)) {
        ShowMouse(0);
        RemoveCellCursor();
        ShowMouse(1);
      }
      const float x = MousePixelX(), y = MousePixelY();
      if (y <= 3) RunMenuBar();
      if (MouseState.Buttons == 1) {
        WaitMouseRelease();
        // Rounding down: a position left of or above the field gives column or row 0 or -1.
        MoveColumn = static_cast<int16_t>(std::floor(x / 10));
        MoveRow = static_cast<int16_t>(std::floor(y / 10));
        HumanMoves();
      }
    }
    // Switched to human against computer in player 2's turn: the computer moves before the
    // human, as it does when a game starts that way, so nobody moves out of turn.
    if (PlayerMode == 0 && CurrentPlayer == 2) {
      ShowMouse(0);
      ComputerAnswers();
    }
    if (PlayerMode == 1) ComputerAgainstComputer();
  }
}
