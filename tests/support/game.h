// Setting up the whole game for tests that play it.
#pragma once

#include <string>

// A fresh working directory holding copies of the game's data files; sets WorkingDir to it.
std::string PrepareGameDirectory();
// The game screen as the start-up leaves it: mouse set up, font and menus loaded, graphics
// mode 7 with the empty board drawn, the working settings at their defaults.
void PrepareGameScreen();
