#include "core/board.h"

BoardCells Board{};
MoveEntries MoveList{};
int16_t MoveCount = 0;
int16_t MoveColumn = 0;
int16_t MoveRow = 0;
int16_t CurrentPlayer = 1;
int16_t PlayerMode = 0;

void ClearBoard() {
  for (int c = -3; c <= FieldColumns + 4; ++c) {
    for (int r = -3; r <= FieldRows + 4; ++r) {
      const bool inside = c >= 1 && c <= FieldColumns && r >= 1 && r <= FieldRows;
      Board(c, r) = inside ? FreeFar : Border;
    }
  }
}

void ActivateNeighbourhood(int column, int row, int radius) {
  for (int dc = -radius; dc <= radius; ++dc) {
    for (int dr = -radius; dr <= radius; ++dr) {
      const int c = column + dc, r = row + dr;
      if (c < -3 || c > FieldColumns + 4 || r < -3 || r > FieldRows + 4) continue;
      if (Board(c, r) == FreeFar) Board(c, r) = FreeNear;
    }
  }
}

bool IsLegalMove(int column, int row) {
  if (column < 1 || column > FieldColumns || row < 1 || row > FieldRows) return false;
  return Board(column, row) == FreeNear || Board(column, row) == FreeFar;
}
