// The two waiting loops every dialog uses.
#pragma once

// Returns when the mouse differs from its first reading, rounded; serves the music meanwhile.
void WaitMouseEvent();
// Returns when no button is down.
void WaitMouseRelease();

// Where a dialog's click went down, in screen pixels.
struct ClickPosition {
  float X;
  float Y;
};
// Waits for the left button alone to go down, then for its release; the position is the
// press's. Every other mouse event passes unanswered.
ClickPosition WaitLeftClick();
