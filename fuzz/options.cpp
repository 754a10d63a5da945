// The options record OPTIONS.QDX: read into the working settings, which then draw the board
// and both players' symbols.
#include "core/board.h"
#include "fuzzing.h"
#include "settings/options_file.h"
#include "ui/board_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  if (size == 0) return 0;  // the game writes the defaults instead
  LoadOptionsFrom(Bytes(data, data + size));
  ClearBoard();
  RedrawGameScreen();
  DrawCellSymbol(1, 1, 1);
  DrawCellSymbol(30, 18, 2);
  return 0;
}
