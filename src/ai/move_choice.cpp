#include "ai/move_choice.h"

#include <algorithm>
#include <bit>

#include "ai/line_pattern.h"
#include "core/board.h"
#include "platform/pc/clock.h"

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

bool PickAmong(const BestCells& best, int16_t& column, int16_t& row) {
  float n = 0;
  for (const BestCell& b : best) n += b.score > 0 ? 1.0f : 0.0f;
  if (n == 0) return false;
  const BestCell& chosen = best[static_cast<int>(Draw(n))];
  column = static_cast<int16_t>(chosen.column);
  row = static_cast<int16_t>(chosen.row);
  return true;
}

// What one move choice works on.
struct Choice {
  Field& field;
  const ComputerTurn& turn;
  ScoreCells& scores;
  int16_t& column;
  int16_t& row;
};

// As PickBestCell, straight from the candidates: the other cells' entries are 0, and a 0
// never changes which cells above 0 are kept. The noise is drawn after all the scores, in the
// candidates' scan order as before, since scoring draws nothing.
bool ScoreCandidates(const Choice& choice, bool thoughtOut, float weight1, float weight2) {
  int cells[LargestColumns * LargestRows];
  float scores[LargestColumns * LargestRows];
  int count = 0;
  const Field& field = choice.field;
  for (int c = 1; c <= field.Columns(); ++c) {
    for (uint32_t rows = field.CandidateRows(c); rows != 0; rows &= rows - 1) {
      cells[count++] = CellIndex(c, std::countr_zero(rows));
    }
  }
  if (thoughtOut) ScoreCellsAt(field, choice.turn, cells, count, weight1, weight2, scores);
  ScoreCells& grid = choice.scores;
  grid = ScoreCells{};
  BestCells best = {};
  for (int i = 0; i < count; ++i) {
    const int c = cells[i] / BoardRows - 3, r = cells[i] % BoardRows - 3;
    float& entry = grid(c, r);
    if (thoughtOut) {
      entry = scores[i];
      entry += Draw(1000);
    } else {
      entry = Draw(1000);
    }
    KeepIfBest(best, c, r, entry);
  }
  return PickAmong(best, choice.column, choice.row);
}

// The move choice as it first was: every cell looked at, scored with the digit strings.
bool ScoreEveryCellByDigits(const Choice& choice, bool thoughtOut, float weight1, float weight2) {
  const Field& field = choice.field;
  for (int c = 1; c <= field.Columns(); ++c) {
    for (int r = 1; r <= field.Rows(); ++r) {
      float& entry = choice.scores(c, r);
      entry = 0;
      if (field(c, r) != FreeNear) continue;
      if (thoughtOut) {
        entry = ScoreCellFromDigits(field, choice.turn, static_cast<float>(c),
                                    static_cast<float>(r), weight1, weight2);
        entry += Draw(1000);
      } else {
        entry = Draw(1000);
      }
    }
  }
  return PickBestCell(choice.scores, field.Columns(), field.Rows(), choice.column, choice.row);
}

// Nothing scored above 0 (every random draw came out 0, or no cell next to a stone is left):
// draw again among the cells next to a stone, or among all free cells if there are none.
void DrawAmongFreeCells(const Choice& choice) {
  const Field& field = choice.field;
  for (const int16_t code : {FreeNear, FreeFar}) {
    float count = 0;
    for (int c = 1; c <= field.Columns(); ++c) {
      for (int r = 1; r <= field.Rows(); ++r) count += field(c, r) == code ? 1.0f : 0.0f;
    }
    if (count == 0) continue;
    float pick = Draw(count);
    for (int c = 1; c <= field.Columns(); ++c) {
      for (int r = 1; r <= field.Rows(); ++r) {
        if (field(c, r) != code) continue;
        if (pick == 0) {
          choice.column = static_cast<int16_t>(c), choice.row = static_cast<int16_t>(r);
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
void StrategyWeights(int player, int strategy, float& weight1, float& weight2) {
  weight1 = 0, weight2 = 0;
  const float own = strategy == 2 ? 1.0f : strategy == 1 ? -1.0f : 0.0f;
  if (player == 1) weight1 = own, weight2 = -own;
  if (player == 2) weight1 = -own, weight2 = own;
}

bool PickBestCell(ScoreCells& scores, int columns, int rows, int16_t& column, int16_t& row) {
  BestCells best = {};
  for (int c = 1; c <= columns; ++c) {
    for (int r = 1; r <= rows; ++r) KeepIfBest(best, c, r, scores(c, r));
  }
  return PickAmong(best, column, row);
}

bool ChooseMove(Field& field, const ComputerTurn& turn, ScoreCells& scores, int16_t& column,
                int16_t& row) {
  if (field.FreeCellCount() == 0) return false;

  if (turn.moves == 0) {
    // The first stone of a game goes near the centre of the field: into the 8 x 6 cells from
    // three left of and three above the middle (columns 12 to 19, rows 6 to 11 of the game's
    // field), or anywhere across a board narrower or lower than that.
    const int firstColumn = std::max(1, field.Columns() / 2 - 3);
    const int firstRow = std::max(1, field.Rows() / 2 - 3);
    const float c = static_cast<float>(firstColumn) + Draw(std::min(8, field.Columns()));
    const float r = static_cast<float>(firstRow) + Draw(std::min(6, field.Rows()));
    // A restored field may already hold stones with no moves counted: then think instead.
    if (field.IsLegalMove(static_cast<int>(c), static_cast<int>(r))) {
      column = static_cast<int16_t>(c), row = static_cast<int16_t>(r);
      field.ActivateNeighbourhood(column, row, 1);
      return true;
    }
  }

  const Choice choice{field, turn, scores, column, row};
  const bool thoughtOut = Draw(101) <= turn.settings.iq;
  float weight1 = 0, weight2 = 0;
  if (thoughtOut) StrategyWeights(turn.player, turn.settings.strategy, weight1, weight2);
  const bool picked = ChooseByDigits ? ScoreEveryCellByDigits(choice, thoughtOut, weight1, weight2)
                                     : ScoreCandidates(choice, thoughtOut, weight1, weight2);
  if (!picked) DrawAmongFreeCells(choice);
  field.ActivateNeighbourhood(column, row, 1);
  return true;
}

bool ChooseMove() {
  return ChooseMove(GameField, GameTurn(), ScoreGrid, MoveColumn, MoveRow);
}
