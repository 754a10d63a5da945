#include "ai/advice.h"

#include "ai/move_choice.h"
#include "ai/win_chance.h"
#include "core/board.h"
#include "core/mouse_wait.h"
#include "core/timing.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

void SuggestMove() {
  ShowMouse(0);
  RestoreBackdrop();
  if (ChooseMove()) {
    const int16_t px = static_cast<int16_t>(10 * MoveColumn - 1);
    const int16_t py = static_cast<int16_t>(10 * MoveRow - 1);
    const float colour = CurrentPlayer == 1 ? Player1Colour : Player2Colour;
    const std::string& symbol = CurrentPlayer == 1 ? Player1Symbol : Player2Symbol;
    Box(px, py, px + 10, py + 10, colour);
    // The symbol blinks three times and the square ends empty.
    for (int i = 1; i <= 6; ++i) {
      if (i % 2 == 1) {
        DrawText(px + 2, py + 2, colour, symbol);
      } else {
        FilledBox(px + 1, py + 1, px + 9, py + 9, 0);
      }
      Delay(0.2f);
    }
  }
  ShowMouse(1);
}

void ShowWinChance() {
  ShowMouse(0);
  RestoreBackdrop();
  const float p = WinChanceOfPlayer1();
  DrawRaisedFrame(89, 69, 230, 130, 0);
  DrawText(100, 80, 7, "Chance of winning:");
  DrawText(100, 95, Player1Colour, Player1Symbol);
  DrawText(100, 110, Player2Colour, Player2Symbol);
  FilledBox(110, 95, 110 + 110 * p, 100, Player1Colour);
  FilledBox(110, 110, 110 + 110 * (1 - p), 115, Player2Colour);
  ShowMouse(1);
  do {
    WaitMouseEvent();
  } while (MouseState.Buttons != 1);
}
