// Computer against computer on the field alone: nothing drawn, no waiting. For comparing the
// computer player's settings over many games.
#pragma once

#include <cstdint>

// Five in a row for the player: the same answer as CheckFive, without the highlighting.
bool FiveOnField(int player);
// Five in a row through the cell, of the stone on it.
bool FiveThrough(int column, int row);

struct ComputerSettings {
  int16_t iq = 100;
  int16_t strategy = 2;
  int16_t density = 1;
};

// Plays one game from an empty field of the game's own size, player 1 first, each side with its own
// settings, the way the main loop plays computer against computer. Returns the winner, or 0 when
// the field filled up without a five; moves is the number of stones played.
int PlayQuietGame(const ComputerSettings& player1, const ComputerSettings& player2, int& moves);
