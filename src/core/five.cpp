#include "core/five.h"

#include "core/board.h"
#include "core/timing.h"
#include "platform/pc/video.h"

float CheckFive(int player) {
  float result = 0;
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) {
      if (Board(c, r) != player) continue;
      for (int d = 0; d < 4; ++d) {
        if (GameField.FiveCentredOn(player, c, r, d)) {
          result = 1;
          for (int m = -2; m <= 2; ++m) {
            const int x = c + m * FiveColumnStep[d], y = r + m * FiveRowStep[d];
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
