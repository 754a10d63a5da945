// The saved game MOVELIST.QDX: the options' move count and player to move (two 16-bit words,
// taken within what the options loader lets through), then the file; restored onto the board
// and the screen. Whatever the file holds, the board must then hold the move count's stones,
// taken in turns, and the player to move must be 1 or 2.
#include "records/saved_game.h"

#include <cstdlib>

#include "core/board.h"
#include "fuzzing.h"
#include "settings/options.h"
#include "ui/board_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  FuzzInput input{data, size};
  MoveCount = static_cast<int16_t>(input.Word() % (MaxMoves + 1));
  CurrentPlayer = static_cast<int16_t>(1 + input.Word() % 2);
  ClearBoard();
  RestoreSavedGameFrom(input.Rest());
  RedrawGameScreen();
  int stones[3] = {0, 0, 0};
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r)
      if (Board(c, r) == 1 || Board(c, r) == 2) ++stones[Board(c, r)];
  const int difference = stones[1] - stones[2];
  if (stones[1] + stones[2] != MoveCount || difference < -1 || difference > 1 ||
      (CurrentPlayer != 1 && CurrentPlayer != 2))
    std::abort();
  return 0;
}
