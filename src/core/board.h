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

// Columns -3 to 34 and rows -3 to 22: every look four cells beyond a playing cell stays inside.
struct BoardCells {
  int16_t cells[FieldColumns + 8][FieldRows + 8];
  int16_t& operator()(int column, int row) { return cells[column + 3][row + 3]; }
};

// Moves 1 to 540, field 1 the column and field 2 the row; 0 and 0 for no move.
struct MoveEntries {
  int16_t entries[MaxMoves][2];
  int16_t& operator()(int move, int field) { return entries[move - 1][field - 1]; }
};

extern BoardCells Board;
extern MoveEntries MoveList;
extern int16_t MoveCount;
extern int16_t MoveColumn;
extern int16_t MoveRow;
extern int16_t CurrentPlayer;
extern int16_t PlayerMode;  // 0 human - computer, 1 computer - computer, 2 human - human

void ClearBoard();
void ActivateNeighbourhood(int column, int row, int radius);
// Clears the field, draws the empty board and forgets the moves. Callers clear the screen.
void NewGame();
// True when the cell is inside the field and free.
bool IsLegalMove(int column, int row);
