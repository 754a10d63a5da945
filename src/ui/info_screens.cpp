#include "ui/info_screens.h"

#include <cstddef>

#include "core/mouse_wait.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

struct PageLine {
  float y;
  float colour;
  const char* text;
};

// Both pages: a full-screen panel over the game, the lines at x = 20, and any mouse button
// closes it. The menu bar puts the game screen back afterwards.
template <size_t Count>
void ShowInfoPage(const PageLine (&lines)[Count]) {
  ShowMouse(0);
  RestoreBackdrop();
  DrawRaisedFrame(0, 0, 319, 199, 0);
  for (const PageLine& line : lines) DrawText(20, line.y, line.colour, line.text);
  ShowMouse(1);
  do {
    WaitMouseEvent();
  } while (MouseState.Buttons == 0);
}

}  // namespace

void ShowGameDescription() {
  static const PageLine Lines[] = {
      {20, 15, "QUINTRIX - GAME DESCRIPTION"},
      {40, 7, "The game objective is to get a straight line"},
      {55, 7, "of five connected symbols before your opponent"},
      {70, 7, "does. Such lines can be made in horizontal"},
      {85, 7, "vertical and diagonal direction."},
      {100, 7, "In the options menu you can change to two"},
      {115, 7, "player mode, and there are many more settings"},
      {130, 7, "to manipulate. If you need help on that, then"},
      {145, 7, "just try anything, or ask your mother."},
      {165, 15, "HAVE FUN PLAYING QUINTRIX!"},
  };
  ShowInfoPage(Lines);
}

void ShowAbout() {
  // The names under the arrows start in column 17, and so do their continuation lines.
  static const PageLine Lines[] = {
      {20, 15, "QUINTRIX - Version 1.0"},
      {32, 15, "Connect Five with artificial intelligence"},
      {50, 7, "Programmed in 1994 by the Quintrix Team"},
      {65, 7, "Game Routines  > Nibbler"},
      {80, 7, "Thanks to:     > DJ Sawtooth"},
      {90, 7, "                 for the MIDI library V1.3"},
      {105, 7, "               > Pixelpusher"},
      {115, 7, "                 for the mouse routines"},
      {130, 7, "Contact:"},
      {145, 7, "www.quintrix.example"},
      {155, 7, "e-mail: team@quintrix.example"},
  };
  ShowInfoPage(Lines);
}
