// Setting up the whole game for tests that play it.
#pragma once

#include <string>

// A fresh working directory holding copies of the game's data files; sets WorkingDir to it.
std::string PrepareGameDirectory();
// The game screen as the start-up leaves it: mouse set up, font and menus loaded, graphics
// mode 7 with the empty board drawn, the working settings at their defaults.
void PrepareGameScreen();
// Whether any pixel of the cell's interior on the visible page shows the colour (its symbol).
bool CellShows(int c, int r, int colour);
