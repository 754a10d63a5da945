// Setting up the whole game for tests that play it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A fresh working directory holding copies of the game's data files; sets WorkingDir to it.
std::string PrepareGameDirectory();
// The bytes of a saved game (MOVELIST.QDX) holding the moves (column, row), player 1's first.
std::vector<uint8_t> SavedGameBytes(const std::vector<std::array<int, 2>>& moves);
// The game screen as the start-up leaves it: mouse set up, font and menus loaded, graphics
// mode 7 with the empty board drawn, the working settings at their defaults.
void PrepareGameScreen();
// An empty board and move list, player 1 to move.
void ClearGame();
// The first moves of the cells (column, row), player 1 first, as the main loop leaves them: on
// the board, in the move list, the next player to move; the game screen drawn again.
void PlayMoves(const int (*cells)[2], int moves);
// What a new process's start-up makes of the files in WorkingDir: zero arrays and records, the
// statistics and options loaded, the empty board drawn and the saved game restored.
void NextStart();
// Whether any pixel of the cell's interior on the visible page shows the colour (its symbol).
bool CellShows(int c, int r, int colour);
