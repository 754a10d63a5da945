#include "ai/master_player.h"

void MasterPlayer::Prepare(int columns, int rows, MasterRule rule) {
  if (!engine_ || engine_->Width() != columns || engine_->Height() != rows ||
      engine_->Rule() != rule) {
    engine_ = std::make_unique<MasterEngine>(columns, rows, rule, tableBytes_);
    tableChanged_ = false;
  }
  if (tableChanged_) engine_->SetTableBytes(tableBytes_);
  tableChanged_ = false;
}

MasterResult MasterPlayer::Think(const BoardCells& cells, int columns, int rows, int player,
                                 MasterRule rule, const MasterLimits& limits) {
  Prepare(columns, rows, rule);
  MasterEngine& engine = *engine_;
  engine.Clear();
  // Each stone put down hands the move to the other player, so the opponent's go last.
  int freeX = -1, freeY = -1;
  for (const bool own : {true, false}) {
    for (int c = 1; c <= columns; ++c) {
      for (int r = 1; r <= rows; ++r) {
        const int16_t code = cells(c, r);
        if (code == 1 || code == 2) {
          if ((code == player) == own) engine.Place(c - 1, r - 1, code);
        } else {
          freeX = c - 1, freeY = r - 1;
        }
      }
    }
  }
  // Without a stone of the opponent's, a stone of the player's own put down and taken back
  // leaves the move to the player.
  if (engine.ToMove() != player && freeX >= 0 && engine.Place(freeX, freeY, player)) {
    engine.Undo();
  }
  return engine.Think(limits);
}

void MasterPlayer::SetTableBytes(size_t bytes) {
  tableChanged_ = tableChanged_ || bytes != tableBytes_;
  tableBytes_ = bytes;
}

void MasterPlayer::Forget() {
  engine_.reset();
}
