#include "ai/move_choice.h"

#include <algorithm>
#include <bit>

#include "ai/line_keys.h"
#include "ai/line_pattern.h"
#include "platform/pc/clock.h"
#include "settings/options.h"

ScoreCells ScoreGrid{};
bool ChooseByDigits = false;

namespace {

struct BestCell {
  float column, row, score;
};
constexpr int BestCellCount = 8;
using BestCells = BestCell[BestCellCount];

// floor(n x R): a whole number from 0 to n - 1.
float Draw(float n) {
  // n x R is never negative, so cutting off the fraction rounds it down.
  return static_cast<float>(static_cast<int32_t>(n * Rnd()));
}

// A cell met in scan order: the best so far, a tie with it, or neither.
void KeepIfBest(BestCells& best, int column, int row, float score) {
  const BestCell cell{static_cast<float>(column), static_cast<float>(row), score};
  if (score > best[0].score) {
    for (BestCell& b : best) b = {};
    best[0] = cell;
  } else if (score == best[0].score) {
    for (BestCell& b : best) {
      if (b.score == 0) {
        b = cell;
        break;
      }
    }
  }
}

bool PickAmong(const BestCells& best) {
  float n = 0;
  for (const BestCell& b : best) n += b.score > 0 ? 1.0f : 0.0f;
  if (n == 0) return false;
  const BestCell& chosen = best[static_cast<int>(Draw(n))];
  MoveColumn = static_cast<int16_t>(chosen.column);
  MoveRow = static_cast<int16_t>(chosen.row);
  return true;
}

// As PickBestCell, straight from the candidates: the other cells' entries are 0, and a 0
// never changes which cells above 0 are kept. The noise is drawn after all the scores, in the
// candidates' scan order as before, since scoring draws nothing.
bool ScoreCandidates(bool thoughtOut, float weight1, float weight2) {
  static int cells[LargestColumns * LargestRows];
  static float scores[LargestColumns * LargestRows];
  int count = 0;
  for (int c = 1; c <= PlayingColumns; ++c) {
    for (uint32_t rows = CandidateRows[c]; rows != 0; rows &= rows - 1) {
      cells[count++] = CellIndex(c, std::countr_zero(rows));
    }
  }
  if (thoughtOut) ScoreCellsAt(cells, count, weight1, weight2, scores);
  ScoreGrid = ScoreCells{};
  BestCells best = {};
  for (int i = 0; i < count; ++i) {
    const int c = cells[i] / BoardRows - 3, r = cells[i] % BoardRows - 3;
    float& entry = ScoreGrid(c, r);
    if (thoughtOut) {
      entry = scores[i];
      entry += Draw(1000);
    } else {
      entry = Draw(1000);
    }
    KeepIfBest(best, c, r, entry);
  }
  return PickAmong(best);
}

// The move choice as it first was: every cell looked at, scored with the digit strings.
bool ScoreEveryCellByDigits(bool thoughtOut, float weight1, float weight2) {
  for (int c = 1; c <= PlayingColumns; ++c) {
    for (int r = 1; r <= PlayingRows; ++r) {
      float& entry = ScoreGrid(c, r);
      entry = 0;
      if (Board(c, r) != FreeNear) continue;
      if (thoughtOut) {
        entry = ScoreCellFromDigits(static_cast<float>(c), static_cast<float>(r), weight1, weight2);
        entry += Draw(1000);
      } else {
        entry = Draw(1000);
      }
    }
  }
  return PickBestCell();
}

// Nothing scored above 0 (every random draw came out 0, or no cell next to a stone is left):
// draw again among the cells next to a stone, or among all free cells if there are none.
void DrawAmongFreeCells() {
  for (const int16_t code : {FreeNear, FreeFar}) {
    float count = 0;
    for (int c = 1; c <= PlayingColumns; ++c) {
      for (int r = 1; r <= PlayingRows; ++r) count += Board(c, r) == code ? 1.0f : 0.0f;
    }
    if (count == 0) continue;
    float pick = Draw(count);
    for (int c = 1; c <= PlayingColumns; ++c) {
      for (int r = 1; r <= PlayingRows; ++r) {
        if (Board(c, r) != code) continue;
        if (pick == 0) {
          MoveColumn = static_cast<int16_t>(c), MoveRow = static_cast<int16_t>(r);
          return;
        }
        pick -= 1;
      }
    }
  }
}

}  // namespace

// The defensive player rewards the opponent's stretches and punishes its own, the offensive
// one the other way round.
void StrategyWeights(float& weight1, float& weight2) {
  weight1 = 0, weight2 = 0;
  const float own = Strategy == 2 ? 1.0f : Strategy == 1 ? -1.0f : 0.0f;
  if (CurrentPlayer == 1) weight1 = own, weight2 = -own;
  if (CurrentPlayer == 2) weight1 = -own, weight2 = own;
}

bool PickBestCell() {
  BestCells best = {};
  for (int c = 1; c <= PlayingColumns; ++c) {
    for (int r = 1; r <= PlayingRows; ++r) KeepIfBest(best, c, r, ScoreGrid(c, r));
  }
  return PickAmong(best);
}

bool ChooseMove() {
  if (FreeCellCount == 0) return false;

  if (MoveCount == 0) {
    // The first stone of a game goes near the centre of the field: into the 8 x 6 cells from
    // three left of and three above the middle (columns 12 to 19, rows 6 to 11 of the game's
    // field), or anywhere across a board narrower or lower than that.
    const int firstColumn = std::max(1, PlayingColumns / 2 - 3);
    const int firstRow = std::max(1, PlayingRows / 2 - 3);
    const float column = static_cast<float>(firstColumn) + Draw(std::min(8, +PlayingColumns));
    const float row = static_cast<float>(firstRow) + Draw(std::min(6, +PlayingRows));
    // A restored field may already hold stones with no moves counted: then think instead.
    if (IsLegalMove(static_cast<int>(column), static_cast<int>(row))) {
      MoveColumn = static_cast<int16_t>(column), MoveRow = static_cast<int16_t>(row);
      ActivateNeighbourhood(MoveColumn, MoveRow, 1);
      return true;
    }
  }

  const bool thoughtOut = Draw(101) <= ComputerIQ;
  float weight1 = 0, weight2 = 0;
  if (thoughtOut) StrategyWeights(weight1, weight2);
  const bool picked = ChooseByDigits ? ScoreEveryCellByDigits(thoughtOut, weight1, weight2)
                                     : ScoreCandidates(thoughtOut, weight1, weight2);
  if (!picked) DrawAmongFreeCells();
  ActivateNeighbourhood(MoveColumn, MoveRow, 1);
  return true;
}
