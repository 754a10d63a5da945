#include "ai/move_choice.h"

#include <cmath>

#include "ai/line_pattern.h"
#include "platform/clock.h"
#include "settings/options.h"

ScoreCells ScoreGrid{};

namespace {

struct BestCell {
  float column, row, score;
};
constexpr int BestCellCount = 8;

// floor(n x R): a whole number from 0 to n - 1.
float Draw(float n) {
  return std::floor(n * Rnd());
}

bool AnyFreeCell() {
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) {
      if (IsLegalMove(c, r)) return true;
    }
  }
  return false;
}

// Nothing scored above 0 (every random draw came out 0, or no cell next to a stone is left):
// draw again among the cells next to a stone, or among all free cells if there are none.
void DrawAmongFreeCells() {
  for (const int16_t code : {FreeNear, FreeFar}) {
    float count = 0;
    for (int c = 1; c <= FieldColumns; ++c) {
      for (int r = 1; r <= FieldRows; ++r) count += Board(c, r) == code ? 1.0f : 0.0f;
    }
    if (count == 0) continue;
    float pick = Draw(count);
    for (int c = 1; c <= FieldColumns; ++c) {
      for (int r = 1; r <= FieldRows; ++r) {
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
  BestCell best[BestCellCount] = {};
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) {
      const float v = ScoreGrid(c, r);
      const BestCell cell{static_cast<float>(c), static_cast<float>(r), v};
      if (v > best[0].score) {
        for (BestCell& b : best) b = {};
        best[0] = cell;
      } else if (v == best[0].score) {
        for (BestCell& b : best) {
          if (b.score == 0) {
            b = cell;
            break;
          }
        }
      }
    }
  }
  float n = 0;
  for (const BestCell& b : best) n += b.score > 0 ? 1.0f : 0.0f;
  if (n == 0) return false;
  const BestCell& chosen = best[static_cast<int>(Draw(n))];
  MoveColumn = static_cast<int16_t>(chosen.column);
  MoveRow = static_cast<int16_t>(chosen.row);
  return true;
}

bool ChooseMove() {
  if (!AnyFreeCell()) return false;

  if (MoveCount == 0) {
    // The first stone of a game goes near the centre of the field.
    const float column = 12 + Draw(8);
    const float row = 6 + Draw(6);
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
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) {
      float& entry = ScoreGrid(c, r);
      entry = 0;
      if (Board(c, r) != FreeNear) continue;
      if (thoughtOut) {
        entry = ScoreCell(static_cast<float>(c), static_cast<float>(r), weight1, weight2);
        entry += Draw(1000);
      } else {
        entry = Draw(1000);
      }
    }
  }

  if (!PickBestCell()) DrawAmongFreeCells();
  ActivateNeighbourhood(MoveColumn, MoveRow, 1);
  return true;
}
