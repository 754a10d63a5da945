// The analyser's input and output, apart from its program so that other callers can feed it
// text directly.
#pragma once

#include <cstdio>
#include <string>

struct AnalysisSettings {
  int player = 1, strategy = 2, density = 1, moves = -1;
  bool weightsGiven = false;
  int weight1 = 0, weight2 = 0;
  int masterNodes = 0;  // 0: the master is not asked
};

// Optional setting lines in any order ("player P", "strategy S", "density D", "weights W1 W2",
// "moves N", "master NODES"), then 18 rows of 30 cell codes (0, 1, 2 or 8), top row first; blank
// lines and lines starting with '#' are ignored. Puts the position on the board; false with "line
// N: what is wrong" in error.
bool ReadPosition(const std::string& input, AnalysisSettings& settings, std::string& error);
// Every cell's score, "five P N" for both players and player 1's chance of winning, one a line;
// with "master NODES", last the master's move for the player after a search of that many
// positions: "master C R eval E depth D pv C,R C,R ..." (columns and rows from 1, the evaluation
// from the player's view, beyond 29000 a forced win).
void Analyse(const AnalysisSettings& settings, FILE* out);
