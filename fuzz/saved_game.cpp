// The saved game MOVELIST.QDX: the options' move count and player to move (two 16-bit words),
// then the file; restored onto the board and the screen.
#include "records/saved_game.h"

#include "core/board.h"
#include "fuzzing.h"
#include "settings/options.h"
#include "ui/board_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  FuzzInput input{data, size};
  MoveCount = static_cast<int16_t>(input.Word());
  CurrentPlayer = static_cast<int16_t>(input.Word());
  ClearBoard();
  RestoreSavedGameFrom(input.Rest());
  RedrawGameScreen();
  return 0;
}
