// Scoring one cell for the computer player: line patterns and stone counts.
#pragma once

#include <string>

// The game's scorer: tables over the line keys the board keeps (ai/line_keys.h).
float ScoreCell(float column, float row, float weight1, float weight2);
// ScoreCell of each of count cells, given by CellIndex, with the same weights and settings.
void ScoreCellsAt(const int* cells, int count, float weight1, float weight2, float* scores);
// Works out the scorer's table of every line now rather than at the first score (a few
// milliseconds): a brain does it at START, where a manager allows time, not in a timed move.
void PrepareLineValues();
// The same score the way it was first worked out, the lines written as digit strings. Slow,
// but plain: the tests and the benchmark hold the tables against it.
float ScoreCellFromDigits(float column, float row, float weight1, float weight2);
float CountSymbol(const std::string& text, const std::string& symbol);
float DensityScore(float column, float row);
