/*
 * Runs the dialog that switches songs in and out of the rotation. Each click flips a song's SongOn
 * entry at once, but the current song is checked only after OK, so it may be switched off and on
 * again without a change of song.
 */
#include <cmath>

#include "core/mouse_wait.h"
#include "music/songs.h"
#include "settings/dialogs.h"
#include "settings/options.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

constexpr OkButton Ok{137, 157};

void DrawCheckBoxes() {
  for (int q = 0; q <= 5; ++q) {
    DrawRaisedFrame(100, 42 + 15 * q, 111, 54 + 15 * q, 0);
    if (SongOn[q + 1] == 1) DrawText(102, 45 + 15 * q, 9, "X");
  }
}

}  // namespace

void MusicDialog() {
  ShowMouse(0);
  RestoreBackdrop();
  DrawRaisedFrame(85, 30, 235, 170, 0);
  for (int n = 1; n <= SongCount; ++n) DrawText(120, 30 + 15 * n, 7, SongLabel[n]);
  DrawCheckBoxes();
  DrawOkButton(Ok);
  ShowMouse(1);

  while (true) {
    const auto [x, y] = WaitLeftClick();
    ShowMouse(0);
    if (x > 100 && x < 111) {
      // Bands of 15 pixels, gaps included: y 60 gives song 2, while y 20 gives -1, which the range
      // test keeps away from SongOn.
      const int m = static_cast<int>(std::floor((y - 41) / 15 + 1));
      if (m >= 1 && m <= SongCount) {
        SongOn[m] = SongOn[m] == 1 ? 0 : 1;
        DrawCheckBoxes();
      }
    }
    if (OkButtonHit(Ok, x, y)) break;
    ShowMouse(1);
  }

  PressOkButton(Ok);
  // A song number the options file never should have held counts as switched off.
  if (CurrentSong < 1 || CurrentSong > SongCount || SongOn[CurrentSong] == 0) NextSong();
  ShowMouse(1);
}
