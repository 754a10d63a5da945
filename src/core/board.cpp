#include "core/board.h"

#include "ai/line_keys.h"

namespace {
BoardCells Cells{};
}  // namespace

const BoardCells& Board = Cells;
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
      Cells.cells[c + 3][r + 3] = inside ? FreeFar : Border;
    }
  }
  RebuildLineKeys();
}

void SetCell(int column, int row, int16_t code) {
  if (column < 1 || column > FieldColumns || row < 1 || row > FieldRows) return;
  int16_t& cell = Cells.cells[column + 3][row + 3];
  if (cell == code) return;
  const int16_t before = cell;
  cell = code;
  NoteCellChange(column, row, before, code);
}

void RestoreBoard(const BoardCells& copy) {
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) SetCell(c, r, copy(c, r));
  }
}

void ActivateNeighbourhood(int column, int row, int radius) {
  for (int dc = -radius; dc <= radius; ++dc) {
    for (int dr = -radius; dr <= radius; ++dr) {
      const int c = column + dc, r = row + dr;
      if (c < -3 || c > FieldColumns + 4 || r < -3 || r > FieldRows + 4) continue;
      if (Board(c, r) == FreeFar) SetCell(c, r, FreeNear);
    }
  }
}

bool IsLegalMove(int column, int row) {
  if (column < 1 || column > FieldColumns || row < 1 || row > FieldRows) return false;
  return Board(column, row) == FreeNear || Board(column, row) == FreeFar;
}
