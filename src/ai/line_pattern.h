// Scoring one cell for the computer player: line patterns and stone counts.
#pragma once

#include <cstdint>
#include <string>

#include "core/field.h"

// How a computer player plays: the settings of its dialog.
struct ComputerSettings {
  int16_t iq = 100;
  int16_t strategy = 2;  // 0 Balanced, 1 Defensive, 2 Offensive
  int16_t density = 1;   // the Special Density Calculation, 0 off, 1 on
};

// What the computer player reads besides a field: the player to move, the moves played so far
// (the first opens near the centre) and the settings it plays with.
struct ComputerTurn {
  int16_t player = 1;
  int moves = 0;
  ComputerSettings settings;
};

// The game's: CurrentPlayer, MoveCount and the working settings as they are now.
ComputerTurn GameTurn();

// The game's scorer on its own field: tables over the line keys the field keeps.
float ScoreCell(float column, float row, float weight1, float weight2);
float ScoreCell(const Field& field, const ComputerTurn& turn, float column, float row,
                float weight1, float weight2);
// ScoreCell of each of count cells, given by CellIndex, with the same weights and settings.
void ScoreCellsAt(const Field& field, const ComputerTurn& turn, const int* cells, int count,
                  float weight1, float weight2, float* scores);
// Works out the scorer's table of every line now rather than at the first score (a few
// milliseconds): a brain does it at START, where a manager allows time, not in a timed move.
void PrepareLineValues();
// The same score the way it was first worked out, the lines written as digit strings. Slow,
// but plain: the tests and the benchmark hold the tables against it.
float ScoreCellFromDigits(const Field& field, const ComputerTurn& turn, float column, float row,
                          float weight1, float weight2);
float CountSymbol(const std::string& text, const std::string& symbol);
float DensityScore(float column, float row);
float DensityScore(const Field& field, const ComputerTurn& turn, float column, float row);
