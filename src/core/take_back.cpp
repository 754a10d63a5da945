#include "core/take_back.h"

#include "core/board.h"
#include "records/saved_game.h"
#include "ui/board_view.h"
#include "ui/frames.h"
#include "ui/mouse.h"

namespace {

// Forgets move n and frees its cell on the board and on the screen. The cell becomes FreeNear
// even with no symbol left beside it: the computer may look there again.
void RemoveMove(int n) {
  const int column = MoveList(n, 1), row = MoveList(n, 2);
  MoveList(n, 1) = MoveList(n, 2) = 0;
  // A move list from a damaged saved game may name no cell; the margin must stay Border.
  if (column < 1 || column > FieldColumns || row < 1 || row > FieldRows) return;
  SetCell(column, row, FreeNear);
  EraseCell(column, row);
}

}  // namespace

void TakeBack() {
  if (MoveCount < 2) return;
  ShowMouse(0);
  RestoreBackdrop();
  if (PlayerMode == 0) {
    // The human's move and the computer's answer go; the human is to move again.
    ClearMoveMark();
    RemoveMove(MoveCount);
    RemoveMove(MoveCount - 1);
    MoveCount -= 2;
  } else if (PlayerMode == 2) {
    ClearMoveMark();
    RemoveMove(MoveCount);
    CurrentPlayer = CurrentPlayer == 1 ? 2 : 1;
    MoveCount -= 1;
  }
  // Computer against computer takes nothing back: its last stone keeps the play aid's frame.
  KeepGameOnDisk();
  SaveBackdrop();
  ShowMouse(1);
}
