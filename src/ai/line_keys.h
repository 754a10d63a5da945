// What the computer player keeps about the field from one move to the next: for every cell the
// four cells on each side of it along its four lines as each player sees them, the weight of
// the stones around it, and which cells are candidates. No score is kept: the keys only say
// what lies around a cell. The board's own procedures (core/board.cpp) keep them up to date.
#pragma once

#include <cstdint>

#include "core/board.h"

// A cell on a line as one player sees it, two bits: a free cell next to a stone, a free cell
// with none next to it, the player's own stone, or a wall (an opponent's stone or the border).
enum LineClass : uint16_t { NearClass = 0, FarClass = 1, OwnClass = 2, WallClass = 3 };

// Directions 1 to 4 of a line through a cell: a step of one cell along it, in CellIndex units.
// Up to the right, to the right, down to the right, down.
constexpr int LineStep[4] = {BoardRows - 1, BoardRows, BoardRows + 1, 1};

// For a cell, a direction and a player's view (0 player 1, 1 player 2): the classes of the four
// cells before the cell along the direction in bits 0-7 (the nearest in bits 0-1), the four
// after it in bits 8-15. Indexed by CellIndex; the cell's own code plays no part.
struct CellLineKeys {
  uint16_t key[4][2];
};
extern CellLineKeys LineKeys[BoardCellCount];

// For each cell, player 1's and player 2's stones within four cells (in a square ring),
// weighed 16 at distance 1, 9 at 2, 4 at 3 and 1 at 4.
extern int16_t NearStoneWeight[BoardCellCount][2];

// Bit r of entry c is set when the playing cell (c, r) is FreeNear: the move choice's
// candidates, in scan order.
extern uint32_t CandidateRows[BoardColumns];

// The free playing cells, FreeNear or FreeFar.
extern int FreeCellCount;

// A playing cell's code changed from before to after.
void NoteCellChange(int column, int row, int16_t before, int16_t after);
// Everything above worked out afresh from the Board.
void RebuildLineKeys();
