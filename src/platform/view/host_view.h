// What the window and the web page share in showing the screen and taking the host's input:
// where the picture lies in the output, the driver's arrow, typed text, and the rhythm in
// which button changes reach the game. Not for game code.
#pragma once

#include <cstdint>

#include "platform/host/backend.h"

struct PictureArea {
  int x = 0, y = 0, w = 1, h = 1;
};

// Where the screen lies in an output of outW x outH pixels: as large as fits at the 4:3 shape
// of the PC's monitor (or in whole pixels, when the options ask for them), centred, black
// around it.
PictureArea FitPicture(int outW, int outH);
// Screen rows of the 200- and 400-line modes stood 1.2 times as tall as wide on a 4:3 monitor.
float PixelHeight(int height);

// The screen as the player sees it: the visible page with the driver's arrow drawn over it
// while the pointer is shown. Width and height through the arguments.
const uint32_t* ComposeFrame(int& width, int& height);
// True when the frame last composed no longer shows the screen or the pointer as they are.
bool FrameOutdated();

// The host pointer at output position (x, y) (the centre of the host pixel) over a picture
// shown in area. Outside the picture it lies beyond the screen's edges, where the driver's
// ranges stop it, as a DOS mouse stopped at them. True when the position is over the picture.
bool MoveHostPointer(double x, double y, const PictureArea& area);

// UTF-8 typed on the host, as the DOS keyboard had it; what it could not type is dropped.
void TypeHostText(const char* text);

// The buttons as the host now holds them (bit 0 left, bit 1 right, bit 2 middle).
void ChangeHostButtons(int buttons, int64_t nowMicroseconds);
// Around every poll: before pumping the host's events, and when the poll ends.
void HostButtonsPollStart(int64_t nowMicroseconds);
void HostButtonsPollEnd(PollKind kind, int64_t nowMicroseconds);
