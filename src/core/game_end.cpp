#include "core/game_end.h"

#include "core/board.h"
#include "core/mouse_wait.h"
#include "core/timing.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "settings/options.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

void EndGame(int winner) {
  Delay(0.5);
  DrawRaisedFrame(99, 59, 220, 130, 0);
  if (PlayerMode == 0) {
    if (winner == 1) {
      DrawText(109, 70, 12, "YOU WON.");
    } else {
      DrawText(109, 70, 9, "YOU LOST.");
    }
    RecordResult(winner);
  } else {
    DrawText(109, 70, 7, "Player");
    DrawText(150, 70, winner == 1 ? Player1Colour : Player2Colour,
             winner == 1 ? Player1Symbol : Player2Symbol);
    DrawText(161, 70, 7, "WON!");
  }
  DrawText(110, 85, 7, "Play again?");
  DrawRaisedFrame(109, 100, 155, 120, 7);
  DrawText(122, 107, 0, "YES");
  DrawRaisedFrame(165, 100, 210, 120, 7);
  DrawText(181, 107, 0, "NO");
  // From here the finished game is no game in progress: nothing to save, 0 moves stored.
  MoveCount = 0;
  KeepGameOnDisk();
  ShowMouse(1);
  for (;;) {
    const auto [x, y] = WaitLeftClick();
    if (x > 110 && x < 155 && y > 100 && y < 120) {
      ShowMouse(0);
      PressButton(109, 100, 155, 120, 122, 107, "YES", 0.5f);
      ClearScreen();
      NewGame();
      ShowMouse(1);
      return;
    }
    if (x > 165 && x < 210 && y > 100 && y < 120) {
      ShowMouse(0);
      PressButton(165, 100, 210, 120, 181, 107, "NO", 0.5f);
      ExitProgram();
    }
  }
}
