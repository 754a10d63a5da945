#include "core/board.h"
#include "records/saved_game.h"
#include "ui/board_view.h"

void NewGame() {
  ClearBoard();
  DrawBoard();
  MoveCount = 0;
  MoveColumn = 0;
  MoveRow = 0;
  CurrentPlayer = 1;
  for (int n = 1; n <= MaxMoves; ++n) MoveList(n, 1) = MoveList(n, 2) = 0;
  KeepGameOnDisk();
}
