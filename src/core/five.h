#pragma once

// 1 when the player has five in an unbroken line anywhere on the field, else 0. Every such line
// is highlighted on the screen, half a second per symbol, before the answer.
float CheckFive(int player);
// Whether such a line stands on the field, without a mark on the screen.
bool FiveStands(int player);
