#pragma once

// 1 when the player has five in an unbroken line anywhere on the game's field, else 0. Every
// such line is highlighted on the screen, half a second per symbol, before the answer.
float CheckFive(int player);
