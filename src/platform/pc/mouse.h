// The mouse driver behind interrupt 33h, as the game calls it: functions 0 (reset), 1 (show),
// 2 (hide), 3 (position and buttons), 7 and 8 (ranges) and 10 (text pointer).
//
// Driver coordinates count two horizontal units per pixel in the 320-wide modes and one per
// pixel vertically; the show/hide counter nests as the real driver's does.
#pragma once

#include <cstdint>

void MouseDriver(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);

// What the backends and tests see of the driver.
bool MousePointerVisible();
int MouseDriverX();
int MouseDriverY();
int MouseDriverButtons();
// The host pointer moved to driver position (x, y) or the buttons changed (bit 0 left,
// bit 1 right, bit 2 middle). Positions are clamped to the driver's ranges.
void MouseHostMove(int driverX, int driverY);
void MouseHostButtons(int buttons);
// Driver units per screen pixel horizontally in the current mode (2 in the 320-wide modes).
int MouseUnitsPerPixelX();
