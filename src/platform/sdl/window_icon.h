// The game's own icon for the window (title bar, task bar, window switcher): the menu entry's
// icon, drawn at build time from data/pictures/icon.txt as the icon theme's sizes are.
#pragma once

#include <cstdint>

constexpr int WindowIconSize = 128;
// 0x00RRGGBB, row by row from the top.
extern const uint32_t WindowIconPixels[WindowIconSize * WindowIconSize];
