// The state of one game: the field, the moves played, the player to move and the player mode.
#pragma once

#include <cstdint>

// Cell codes. The computer player reads them as decimal digits, so the numbers are fixed.
constexpr int16_t FreeNear = 0;  // free, next to a symbol
constexpr int16_t FreeFar = 8;   // free, no symbol next to it
constexpr int16_t Border = 9;    // the four-cell margin around the field

constexpr int FieldColumns = 30;
constexpr int FieldRows = 18;
constexpr int MaxMoves = FieldColumns * FieldRows;

// The computer player also plays boards of other sizes for other programs (pbrain-quintrix), up
// to 30 x 30 cells. The field in play has PlayingColumns x PlayingRows cells; the game itself
// never changes it from its own 30 x 18.
constexpr int LargestColumns = 30;
constexpr int LargestRows = 30;
extern int16_t PlayingColumns;
extern int16_t PlayingRows;

// The array around the largest field, four margin cells on every side: every look four cells
// beyond a playing cell stays inside, and all beyond the field in play is margin. Columns and
// rows run from -3.
constexpr int BoardColumns = LargestColumns + 8;
constexpr int BoardRows = LargestRows + 8;
constexpr int BoardCellCount = BoardColumns * BoardRows;

// A cell's place in the array, one number: a column further is BoardRows on, a row further 1.
constexpr int CellIndex(int column, int row) {
  return (column + 3) * BoardRows + row + 3;
}

struct BoardCells {
  int16_t cells[BoardColumns][BoardRows];
  int16_t operator()(int column, int row) const { return cells[column + 3][row + 3]; }
};

// Moves 1 to 540, field 1 the column and field 2 the row; 0 and 0 for no move.
struct MoveEntries {
  int16_t entries[MaxMoves][2];
  int16_t& operator()(int move, int field) { return entries[move - 1][field - 1]; }
};

// Read-only: the procedures below are the only ones that change cells, so that what the
// computer player keeps about the lines through every cell (ai/line_keys.h) follows each change.
extern const BoardCells& Board;
extern MoveEntries MoveList;
extern int16_t MoveCount;
extern int16_t MoveColumn;
extern int16_t MoveRow;
extern int16_t CurrentPlayer;
extern int16_t PlayerMode;  // 0 human - computer, 1 computer - computer, 2 human - human

void ClearBoard();
// Makes the field in play columns x rows cells (at most LargestColumns x LargestRows) and clears
// it.
void SetPlayingField(int columns, int rows);
// Puts a code (FreeNear, FreeFar, 1, 2, or Border for a cell no move may use) into a playing
// cell; a cell outside the field is left alone.
void SetCell(int column, int row, int16_t code);
// Gives every playing cell the code it has in the copy.
void RestoreBoard(const BoardCells& copy);
void ActivateNeighbourhood(int column, int row, int radius);
// Clears the field, draws the empty board and forgets the moves. Callers clear the screen.
void NewGame();
// True when the cell is inside the field and free.
bool IsLegalMove(int column, int row);
