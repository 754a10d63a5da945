#include "ai/win_chance.h"

#include "ai/line_pattern.h"
#include "core/board.h"

float WinChanceOfPlayer1() {
  if (MoveCount == 0) return 0.5f;
  float total1 = 0, total2 = 0;
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) {
      if (Board(c, r) == 1) total1 += ScoreCell(static_cast<float>(c), static_cast<float>(r), 0, 0);
      if (Board(c, r) == 2) total2 += ScoreCell(static_cast<float>(c), static_cast<float>(r), 0, 0);
    }
  }
  // Moves counted on a field without stones (a damaged saved game): nobody is ahead.
  if (total1 + total2 == 0) return 0.5f;
  return total1 / (total1 + total2);
}
