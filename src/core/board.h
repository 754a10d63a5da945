// The state of one game: the field, the moves played, the player to move and the player mode.
#pragma once

#include <cstdint>

#include "core/field.h"

// Moves 1 to 540, field 1 the column and field 2 the row; 0 and 0 for no move.
struct MoveEntries {
  int16_t entries[MaxMoves][2];
  int16_t& operator()(int move, int field) { return entries[move - 1][field - 1]; }
};

// The game's own field, 30 x 18. Board reads its cells; the procedures below are the only ones
// that change them, so that what the field keeps about its lines follows each change.
extern Field GameField;
extern const BoardCells& Board;
extern MoveEntries MoveList;
extern int16_t MoveCount;
extern int16_t MoveColumn;
extern int16_t MoveRow;
extern int16_t CurrentPlayer;
extern int16_t PlayerMode;  // 0 human - computer, 1 computer - computer, 2 human - human

void ClearBoard();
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
