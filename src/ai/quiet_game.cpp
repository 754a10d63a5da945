#include "ai/quiet_game.h"

#include "ai/master_player.h"
#include "ai/move_choice.h"

void PlayQuietGame(const ComputerSettings& player1, const ComputerSettings& player2,
                   QuietGame& game, const QuietMasters& masters) {
  Field& field = game.field;
  field.SetSize(FieldColumns, FieldRows);
  game.moves = MoveEntries{};
  game.moveCount = 0;
  game.winner = 0;
  ScoreCells scores{};
  ComputerTurn turn;
  // Each side's own engine, new for each game, so that a game does not depend on the last.
  MasterPlayer master[2];
  MasterLimits limits;
  limits.max_nodes = masters.nodes;
  for (;;) {
    turn.settings = turn.player == 1 ? player1 : player2;
    turn.moves = game.moveCount;
    int16_t column = 0, row = 0;
    if (masters.plays[turn.player - 1]) {
      const MasterResult result = master[turn.player - 1].Think(
          field.Cells(), FieldColumns, FieldRows, turn.player, MasterRule::Freestyle, limits);
      if (result.x < 0) break;
      column = static_cast<int16_t>(result.x + 1);
      row = static_cast<int16_t>(result.y + 1);
      // The classic on the other side finds its candidates next to every stone.
      field.ActivateNeighbourhood(column, row, 1);
    } else if (!ChooseMove(field, turn, scores, column, row)) {
      break;  // a full field: a draw
    }
    field.Set(column, row, turn.player);
    ++game.moveCount;
    game.moves(game.moveCount, 1) = column;
    game.moves(game.moveCount, 2) = row;
    // No five stood before the move, so a five now runs through the new stone.
    if (field.FiveThrough(column, row)) {
      game.winner = turn.player;
      break;
    }
    turn.player = static_cast<int16_t>(3 - turn.player);
  }
}
