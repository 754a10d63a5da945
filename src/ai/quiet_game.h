// Computer against computer on a field alone: nothing drawn, no waiting. For comparing the
// computer player's settings over many games.
#pragma once

#include <cstdint>

#include "ai/line_pattern.h"
#include "core/board.h"
#include "core/field.h"

// One game played: the field as it ended, its moves (player 1's first) and who won.
struct QuietGame {
  Field field;
  MoveEntries moves{};
  int moveCount = 0;
  int winner = 0;  // 0 when the field filled up without a five
};

// The sides the master plays instead of the classic (player 1's first), and the positions it
// searches for each move, so that a game plays the same on every machine.
struct QuietMasters {
  bool plays[2] = {false, false};
  uint64_t nodes = 20000;
};

// Plays one game into game from an empty field of the game's own size, player 1 first, each side
// with its own settings, the way the main loop plays computer against computer.
void PlayQuietGame(const ComputerSettings& player1, const ComputerSettings& player2,
                   QuietGame& game, const QuietMasters& masters = {});
