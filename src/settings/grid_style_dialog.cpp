/*
 * Runs the dialog that picks one of four grid styles for the board. A click on a box sets
 * GridStyle at once, so there is nothing to cancel, and OK only closes the dialog and redraws the
 * game screen in the chosen style. The pointer is hidden around all drawing.
 */
#include "core/mouse_wait.h"
#include "platform/pc/video.h"
#include "settings/dialogs.h"
#include "settings/options.h"
#include "ui/board_view.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

constexpr OkButton Ok{122, 142};

constexpr int Styles = 4;
const char* const StyleLabel[Styles] = {"Simple Lines", "Dotted Lines", "Chess Board",
                                        "No Grid Lines"};

float Step(int p) {
  return 15.0f * static_cast<float>(p);
}

void DrawStyleMarks() {
  for (int p = 0; p < Styles; ++p) {
    // Clears only the inside of the box, so the old X goes and the frame stays.
    FilledBox(112, 59 + Step(p), 118, 66 + Step(p), 0);
    if (GridStyle == p) DrawText(112, 60 + Step(p), 9, "X");
  }
}

}  // namespace

void GridStyleDialog() {
  ShowMouse(0);
  RestoreBackdrop();
  DrawRaisedFrame(95, 45, 225, 155, 0);
  for (int p = 0; p < Styles; ++p) DrawText(130, 60 + Step(p), 7, StyleLabel[p]);
  for (int p = 0; p < Styles; ++p) {
    DrawRaisedFrame(110, 57 + Step(p), 121, 69 + Step(p), 0);
    if (GridStyle == p) DrawText(112, 60 + Step(p), 9, "X");
  }
  DrawOkButton(Ok);
  ShowMouse(1);

  for (;;) {
    const auto [x, y] = WaitLeftClick();
    ShowMouse(0);
    if (110 < x && x < 121) {
      // The whole column band redraws the marks, also between the boxes.
      for (int p = 0; p < Styles; ++p) {
        // A click at y 90 falls in 87 to 99 and picks style 2; y 71 lies between two boxes and
        // changes nothing.
        if (57 + Step(p) <= y && y <= 69 + Step(p)) GridStyle = static_cast<int16_t>(p);
      }
      DrawStyleMarks();
    }
    if (OkButtonHit(Ok, x, y)) break;
    ShowMouse(1);
  }

  PressOkButton(Ok);
  RedrawGameScreen();
  ShowMouse(1);
}
