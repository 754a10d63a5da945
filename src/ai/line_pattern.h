// Scoring one cell for the computer player: line patterns and stone counts.
#pragma once

#include <string>

float ScoreCell(float column, float row, float weight1, float weight2);
float CountSymbol(const std::string& text, const std::string& symbol);
float DensityScore(float column, float row);
