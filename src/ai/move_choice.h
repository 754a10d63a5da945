// The computer player's choice of a move.
#pragma once

#include "core/board.h"

// The scores of the last move choice for the field in play, columns and rows from 1.
struct ScoreCells {
  float cells[LargestColumns][LargestRows];
  float& operator()(int column, int row) { return cells[column - 1][row - 1]; }
};
extern ScoreCells ScoreGrid;

// When set, the move choice works as it first did: it scans every cell of the field and scores
// it with the digit strings (ScoreCellFromDigits). The same moves, slower; the tests and the
// benchmark compare the two.
extern bool ChooseByDigits;

// The weights on player 1's and player 2's stone counts that Strategy gives CurrentPlayer.
void StrategyWeights(float& weight1, float& weight2);
// Picks at random among the best ScoreGrid entries (ties beyond the first eight in scan order
// are not kept) and sets MoveColumn and MoveRow; false, changing nothing, when none is above 0.
bool PickBestCell();
// Sets MoveColumn and MoveRow to the computer's cell for CurrentPlayer and activates its
// neighbourhood. Returns false, changing nothing, when no free cell is left.
bool ChooseMove();
