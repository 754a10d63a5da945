// Bevelled frames and the page convention that keeps the game screen under menus and dialogs:
// page 0 is visible, page 1 the game screen without menus (the backdrop), page 2 the menu bar's.
#pragma once

#include <string>

void DrawRaisedFrame(float x1, float y1, float x2, float y2, float fill);
void DrawSunkenFrame(float x1, float y1, float x2, float y2, float fill);
// A pressed button: drawn sunken (fill 7) with its label again in colour 0, then held down for
// the seconds.
void PressButton(float x1, float y1, float x2, float y2, float labelX, float labelY,
                 const std::string& label, float seconds);
// A dialog's OK button: 40 pixels wide from x 140, from top to bottom, its label 13 and 7
// pixels in. Each dialog has it at a height of its own.
struct OkButton {
  float top, bottom;
};
void DrawOkButton(const OkButton& button);  // raised, fill 7
// Strictly inside, as every hit test is.
bool OkButtonHit(const OkButton& button, float x, float y);
void PressOkButton(const OkButton& button);  // sunken for half a second
void SaveBackdrop();                         // page 0 to page 1
void RestoreBackdrop();                      // page 1 to page 0
