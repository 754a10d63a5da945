#include "ai/quiet_game.h"

#include "ai/move_choice.h"
#include "core/board.h"
#include "settings/options.h"

namespace {
// Right, down, down to the right, up to the right; the margin ends every run.
constexpr int StepColumn[4] = {1, 0, 1, 1};
constexpr int StepRow[4] = {0, 1, 1, -1};
}  // namespace

bool FiveOnField(int player) {
  for (int c = 1; c <= PlayingColumns; ++c) {
    for (int r = 1; r <= PlayingRows; ++r) {
      if (Board(c, r) != player) continue;
      for (int d = 0; d < 4; ++d) {
        int run = 1;
        while (run < 5 && Board(c + run * StepColumn[d], r + run * StepRow[d]) == player) ++run;
        if (run == 5) return true;
      }
    }
  }
  return false;
}

bool FiveThrough(int column, int row) {
  const int16_t player = Board(column, row);
  if (player != 1 && player != 2) return false;
  for (int d = 0; d < 4; ++d) {
    int run = 1;
    for (const int sign : {1, -1}) {
      for (int k = 1; k < 5; ++k) {
        if (Board(column + sign * k * StepColumn[d], row + sign * k * StepRow[d]) != player) break;
        ++run;
      }
    }
    if (run >= 5) return true;
  }
  return false;
}

int PlayQuietGame(const ComputerSettings& player1, const ComputerSettings& player2, int& moves) {
  SetPlayingField(FieldColumns, FieldRows);
  MoveCount = 0;
  MoveColumn = MoveRow = 0;
  CurrentPlayer = 1;
  for (int n = 1; n <= MaxMoves; ++n) MoveList(n, 1) = MoveList(n, 2) = 0;
  int winner = 0;
  for (;;) {
    const ComputerSettings& side = CurrentPlayer == 1 ? player1 : player2;
    ComputerIQ = side.iq;
    Strategy = side.strategy;
    SpecialDensity = side.density;
    if (!ChooseMove()) break;  // a full field: a draw
    const int mover = CurrentPlayer;
    SetCell(MoveColumn, MoveRow, static_cast<int16_t>(mover));
    CurrentPlayer = static_cast<int16_t>(mover == 1 ? 2 : 1);
    ++MoveCount;
    MoveList(MoveCount, 1) = MoveColumn;
    MoveList(MoveCount, 2) = MoveRow;
    // No five stood before the move, so a five now runs through the new stone.
    if (FiveThrough(MoveColumn, MoveRow)) {
      winner = mover;
      break;
    }
  }
  moves = MoveCount;
  return winner;
}
