// The computer player's choice of a move.
#pragma once

#include <cstdint>

#include "ai/line_pattern.h"
#include "core/field.h"

// The scores of a move choice, columns and rows from 1.
struct ScoreCells {
  float cells[LargestColumns][LargestRows];
  float& operator()(int column, int row) { return cells[column - 1][row - 1]; }
};
// The scores of the game's last move choice.
extern ScoreCells ScoreGrid;

// When set, the move choice works as it first did: it scans every cell of the field and scores
// it with the digit strings (ScoreCellFromDigits). The same moves, slower; the tests and the
// benchmark compare the two.
extern bool ChooseByDigits;

// The weights on player 1's and player 2's stone counts that the strategy gives the player.
void StrategyWeights(int player, int strategy, float& weight1, float& weight2);
// Picks at random among the best scores of the columns x rows cells (ties beyond the first eight
// in scan order are not kept) and sets column and row; false, changing nothing, when none is
// above 0.
bool PickBestCell(ScoreCells& scores, int columns, int rows, int16_t& column, int16_t& row);
// Sets column and row to the computer's cell on the field for the turn, its scores into scores,
// and activates the cell's neighbourhood. Returns false, changing nothing, when no free cell is
// left.
bool ChooseMove(Field& field, const ComputerTurn& turn, ScoreCells& scores, int16_t& column,
                int16_t& row);
// The same on the game's field for CurrentPlayer: MoveColumn and MoveRow, ScoreGrid.
bool ChooseMove();
