/*
 * Paints bevelled panels and buttons from nested rectangles and copies video pages to clear menus
 * away. Raised and sunken frames differ only in their edge colours. Drawing, hit test and press of
 * the OK button share one set of columns.
 */
#include "ui/frames.h"

#include "core/timing.h"
#include "platform/pc/video.h"
#include "ui/text.h"

namespace {

// Six rectangles, each over the previous ones; the colours make the bevel.
void DrawFrame(float x1, float y1, float x2, float y2, float fill, const int (&colours)[5]) {
  Box(x1, y1, x2, y2, colours[0]);
  // One pixel short, so colours[0] survives only on the right and bottom edges; later boxes trim
  // their predecessors in turn.
  Box(x1, y1, x2 - 1, y2 - 1, colours[1]);
  Box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, colours[2]);
  Box(x1 + 1, y1 + 1, x2 - 2, y2 - 2, colours[3]);
  Box(x1 + 2, y1 + 2, x2 - 2, y2 - 2, colours[4]);
  FilledBox(x1 + 2, y1 + 2, x2 - 3, y2 - 3, fill);
}

}  // namespace

void DrawRaisedFrame(float x1, float y1, float x2, float y2, float fill) {
  DrawFrame(x1, y1, x2, y2, fill, {0, 7, 8, 15, 7});
}

void DrawSunkenFrame(float x1, float y1, float x2, float y2, float fill) {
  DrawFrame(x1, y1, x2, y2, fill, {0, 8, 7, 7, 15});
}

void PressButton(float x1, float y1, float x2, float y2, float labelX, float labelY,
                 const std::string& label, float seconds) {
  // The sunken frame fills the button again, so the label must follow it.
  DrawSunkenFrame(x1, y1, x2, y2, 7);
  DrawText(labelX, labelY, 0, label);
  // The button stays sunken afterwards, until something draws over it.
  Delay(seconds);
}

namespace {
constexpr float OkLeft = 140, OkRight = 180, OkLabelX = 153, OkLabelDown = 7;
}  // namespace

void DrawOkButton(const OkButton& button) {
  DrawRaisedFrame(OkLeft, button.top, OkRight, button.bottom, 7);
  DrawText(OkLabelX, button.top + OkLabelDown, 0, "OK");
}

bool OkButtonHit(const OkButton& button, float x, float y) {
  return x > OkLeft && x < OkRight && y > button.top && y < button.bottom;
}

void PressOkButton(const OkButton& button) {
  PressButton(OkLeft, button.top, OkRight, button.bottom, OkLabelX, button.top + OkLabelDown, "OK",
              0.5f);
}

// Call before a menu or dialog is drawn, or RestoreBackdrop would bring it back.
void SaveBackdrop() {
  CopyPage(0, 1);
}
void RestoreBackdrop() {
  CopyPage(1, 0);
}
