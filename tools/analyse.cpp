// Reads a position on stdin and prints what the computer player thinks of every cell, whether
// either player has five, and player 1's chance of winning; with "master NODES", the master's
// move, evaluation and principal variation too.
//
// Input: optional setting lines in any order ("player P", "strategy S", "density D",
// "weights W1 W2", "moves N", "master NODES"), then 18 rows of 30 cell codes (0, 1, 2 or 8), top
// row first. Blank lines and lines starting with '#' are ignored.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "analyse_position.h"

int main() {
  const std::string input((std::istreambuf_iterator<char>(std::cin)),
                          std::istreambuf_iterator<char>());
  AnalysisSettings settings;
  std::string error;
  if (!ReadPosition(input, settings, error)) {
    std::fprintf(stderr, "quintrix-analyse: %s\n", error.c_str());
    return 2;
  }
  Analyse(settings, stdout);
  return 0;
}
