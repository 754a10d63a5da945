// The two waiting loops every dialog uses.
#pragma once

#include <string>

// Returns when the mouse differs from its first reading, rounded; serves the music meanwhile.
void WaitMouseEvent();
// The main loop's wait: as WaitMouseEvent, but with the keyboard cursor on it also returns with
// one of the cursor's keys (an arrow, Enter or Space), taken from the keyboard; other keys stay
// waiting. Nothing when it returned for the mouse.
std::string WaitMouseEventOrCursorKey();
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
