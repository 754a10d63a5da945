#include "core/five.h"

#include "core/board.h"
#include "core/timing.h"
#include "platform/pc/video.h"

namespace {

// Step k from the centre in each direction: diagonal down-right, vertical, horizontal,
// diagonal up-right.
constexpr int StepColumn[4] = {1, 0, 1, 1};
constexpr int StepRow[4] = {1, 1, 0, -1};

// The player's symbols among the five cells centred on (c, r) along direction d.
int LineCount(int player, int c, int r, int d) {
  int count = 0;
  for (int k = -2; k <= 2; ++k) count += Board(c + k * StepColumn[d], r + k * StepRow[d]) == player;
  return count;
}

}  // namespace

bool FiveStands(int player) {
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r)
      for (int d = 0; d < 4; ++d)
        if (Board(c, r) == player && LineCount(player, c, r, d) == 5) return true;
  return false;
}

float CheckFive(int player) {
  float result = 0;
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) {
      if (Board(c, r) != player) continue;
      for (int d = 0; d < 4; ++d) {
        if (LineCount(player, c, r, d) == 5) {
          result = 1;
          for (int m = -2; m <= 2; ++m) {
            const int x = c + m * StepColumn[d], y = r + m * StepRow[d];
            // Two dotted passes over the cell's grid square: white and grey dots.
            Box(10 * x - 1, 10 * y - 1, 10 * x + 9, 10 * y + 9, 15, 0xAAAA);
            Box(10 * x - 1, 10 * y - 1, 10 * x + 9, 10 * y + 9, 7, 0x5555);
            Delay(0.5);
          }
        }
      }
    }
  }
  return result;
}
