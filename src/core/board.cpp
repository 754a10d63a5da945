#include "core/board.h"

Field GameField;
const BoardCells& Board = GameField.Cells();
MoveEntries MoveList{};
int16_t MoveCount = 0;
int16_t MoveColumn = 0;
int16_t MoveRow = 0;
int16_t CurrentPlayer = 1;
int16_t PlayerMode = 0;

void ClearBoard() {
  GameField.Clear();
}

void SetCell(int column, int row, int16_t code) {
  GameField.Set(column, row, code);
}

void RestoreBoard(const BoardCells& copy) {
  GameField.Restore(copy);
}

void ActivateNeighbourhood(int column, int row, int radius) {
  GameField.ActivateNeighbourhood(column, row, radius);
}

bool IsLegalMove(int column, int row) {
  return GameField.IsLegalMove(column, row);
}
