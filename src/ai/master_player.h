// The master level beside the game's own computer player: a searching engine (ai/master/) that
// is handed the stones of a field and answers with its move.
#pragma once

#include <cstddef>
#include <memory>

#include "ai/master/master.h"
#include "core/board.h"

// One engine for boards of one size and rule, made anew when either changes; between moves it
// keeps what it learnt (its table), which only helps.
class MasterPlayer {
 public:
  static constexpr size_t DefaultTableBytes = size_t{32} << 20;

  // The master's move for the player (1 or 2) to move on the first columns x rows playing cells:
  // the stones there (codes 1 and 2) become the engine's board first. The result's x and y count
  // from 0 (column - 1, row - 1); -1 when no free cell is left.
  MasterResult Think(const BoardCells& cells, int columns, int rows, int player, MasterRule rule,
                     const MasterLimits& limits);
  // Makes the engine for the board and rule, with its table at the size asked, now rather than
  // in the first move that needs it: filling a table of megabytes is not for a timed move.
  void Prepare(int columns, int rows, MasterRule rule);
  // The table's size for the engines to come; the engine in use takes it at its next move.
  void SetTableBytes(size_t bytes);
  // Nothing learnt is kept: the next move is thought out as by a new engine, so that the same
  // position with the same limits always gives the same move.
  void Forget();

 private:
  std::unique_ptr<MasterEngine> engine_;
  size_t tableBytes_ = DefaultTableBytes;
  bool tableChanged_ = false;
};
