#include "core/board.h"

#include <algorithm>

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
int16_t PlayingColumns = FieldColumns;
int16_t PlayingRows = FieldRows;

void ClearBoard() {
  for (int c = -3; c <= LargestColumns + 4; ++c) {
    for (int r = -3; r <= LargestRows + 4; ++r) {
      const bool inside = c >= 1 && c <= PlayingColumns && r >= 1 && r <= PlayingRows;
      Cells.cells[c + 3][r + 3] = inside ? FreeFar : Border;
    }
  }
  RebuildLineKeys();
}

void SetCell(int column, int row, int16_t code) {
  if (column < 1 || column > PlayingColumns || row < 1 || row > PlayingRows) return;
  int16_t& cell = Cells.cells[column + 3][row + 3];
  if (cell == code) return;
  const int16_t before = cell;
  cell = code;
  NoteCellChange(column, row, before, code);
}

void RestoreBoard(const BoardCells& copy) {
  for (int c = 1; c <= PlayingColumns; ++c) {
    for (int r = 1; r <= PlayingRows; ++r) SetCell(c, r, copy(c, r));
  }
}

void SetPlayingField(int columns, int rows) {
  PlayingColumns = static_cast<int16_t>(std::clamp(columns, 1, LargestColumns));
  PlayingRows = static_cast<int16_t>(std::clamp(rows, 1, LargestRows));
  ClearBoard();
}

void ActivateNeighbourhood(int column, int row, int radius) {
  for (int dc = -radius; dc <= radius; ++dc) {
    for (int dr = -radius; dr <= radius; ++dr) {
      const int c = column + dc, r = row + dr;
      if (c < -3 || c > LargestColumns + 4 || r < -3 || r > LargestRows + 4) continue;
      if (Board(c, r) == FreeFar) SetCell(c, r, FreeNear);
    }
  }
}

bool IsLegalMove(int column, int row) {
  if (column < 1 || column > PlayingColumns || row < 1 || row > PlayingRows) return false;
  return Board(column, row) == FreeNear || Board(column, row) == FreeFar;
}
