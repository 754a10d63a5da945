#include "core/field.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

LineClass ClassFor(int16_t code, int player) {
  if (code == FreeNear) return NearClass;
  if (code == FreeFar) return FarClass;
  return code == player ? OwnClass : WallClass;
}

bool IsFree(int16_t code) {
  return code == FreeNear || code == FreeFar;
}

bool InArray(int column, int row) {
  return column >= -3 && column <= LargestColumns + 4 && row >= -3 && row <= LargestRows + 4;
}

}  // namespace

Field::Field() : Field(FieldColumns, FieldRows) {}

Field::Field(int columns, int rows) {
  SetSize(columns, rows);
}

bool Field::IsLegalMove(int column, int row) const {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return false;
  return IsFree(cells_(column, row));
}

void Field::Clear() {
  for (int c = -3; c <= LargestColumns + 4; ++c) {
    for (int r = -3; r <= LargestRows + 4; ++r) {
      const bool inside = c >= 1 && c <= columns_ && r >= 1 && r <= rows_;
      cells_.cells[c + 3][r + 3] = inside ? FreeFar : Border;
    }
  }
  RebuildLineKeys();
}

void Field::SetSize(int columns, int rows) {
  columns_ = static_cast<int16_t>(std::clamp(columns, 1, LargestColumns));
  rows_ = static_cast<int16_t>(std::clamp(rows, 1, LargestRows));
  Clear();
}

void Field::Set(int column, int row, int16_t code) {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  int16_t& cell = cells_.cells[column + 3][row + 3];
  if (cell == code) return;
  const int16_t before = cell;
  cell = code;
  NoteCellChange(column, row, before, code);
}

void Field::Restore(const BoardCells& copy) {
  for (int c = 1; c <= columns_; ++c) {
    for (int r = 1; r <= rows_; ++r) Set(c, r, copy(c, r));
  }
}

void Field::ActivateNeighbourhood(int column, int row, int radius) {
  for (int dc = -radius; dc <= radius; ++dc) {
    for (int dr = -radius; dr <= radius; ++dr) {
      const int c = column + dc, r = row + dr;
      if (InArray(c, r) && cells_(c, r) == FreeFar) Set(c, r, FreeNear);
    }
  }
}

Field::Undo Field::Make(int column, int row, int16_t player) {
  Undo undo{static_cast<int16_t>(column), static_cast<int16_t>(row), Border, 0};
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return undo;
  undo.code = cells_(column, row);
  Set(column, row, player);
  for (int dc = -1; dc <= 1; ++dc) {
    for (int dr = -1; dr <= 1; ++dr) {
      if (cells_(column + dc, row + dr) != FreeFar) continue;
      Set(column + dc, row + dr, FreeNear);
      undo.activated = static_cast<uint16_t>(undo.activated | 1u << (3 * (dc + 1) + dr + 1));
    }
  }
  return undo;
}

void Field::Unmake(const Undo& undo) {
  for (int dc = -1; dc <= 1; ++dc) {
    for (int dr = -1; dr <= 1; ++dr) {
      if (undo.activated >> (3 * (dc + 1) + dr + 1) & 1) {
        Set(undo.column + dc, undo.row + dr, FreeFar);
      }
    }
  }
  Set(undo.column, undo.row, undo.code);
}

bool Field::FiveCentredOn(int player, int column, int row, int direction) const {
  for (int k = -2; k <= 2; ++k) {
    const int c = column + k * FiveColumnStep[direction], r = row + k * FiveRowStep[direction];
    if (cells_(c, r) != player) return false;
  }
  return true;
}

bool Field::FiveStands(int player) const {
  for (int c = 1; c <= columns_; ++c) {
    for (int r = 1; r <= rows_; ++r) {
      if (cells_(c, r) != player) continue;
      for (int d = 0; d < 4; ++d) {
        if (FiveCentredOn(player, c, r, d)) return true;
      }
    }
  }
  return false;
}

bool Field::FiveThrough(int column, int row) const {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return false;
  const int16_t player = cells_(column, row);
  if (player != 1 && player != 2) return false;
  // The cell is one of the five cells of any five through it: one of them is its centre.
  for (int d = 0; d < 4; ++d) {
    for (int k = -2; k <= 2; ++k) {
      if (FiveCentredOn(player, column + k * FiveColumnStep[d], row + k * FiveRowStep[d], d)) {
        return true;
      }
    }
  }
  return false;
}

// A stone's weight in the density of the cells up to four cells around it.
void Field::WeighStone(int column, int row, int16_t code, int sign) {
  if (code != 1 && code != 2) return;
  for (int dc = -4; dc <= 4; ++dc) {
    for (int dr = -4; dr <= 4; ++dr) {
      const int distance = std::max(std::abs(dc), std::abs(dr));
      if (distance == 0) continue;
      weights_[CellIndex(column + dc, row + dr)][code - 1] +=
          static_cast<int16_t>(sign * (5 - distance) * (5 - distance));
    }
  }
}

void Field::NoteCandidate(int column, int row, int16_t code) {
  const uint32_t bit = uint32_t{1} << row;
  candidates_[column] = code == FreeNear ? candidates_[column] | bit : candidates_[column] & ~bit;
}

void Field::NoteCellChange(int column, int row, int16_t before, int16_t after) {
  const int at = CellIndex(column, row);
  for (int view = 0; view < 2; ++view) {
    const unsigned change = ClassFor(before, view + 1) ^ ClassFor(after, view + 1);
    if (change == 0) continue;
    for (int d = 0; d < 4; ++d) {
      const int step = LineStep[d];
      for (int j = 1; j <= 4; ++j) {
        const unsigned shift = 2 * (j - 1);
        // The changed cell lies after the cell j steps back, and before the one j steps on.
        keys_[at - j * step].key[d][view] ^= static_cast<uint16_t>(change << (8 + shift));
        keys_[at + j * step].key[d][view] ^= static_cast<uint16_t>(change << shift);
      }
    }
  }
  WeighStone(column, row, before, -1);
  WeighStone(column, row, after, 1);
  NoteCandidate(column, row, after);
  freeCells_ += IsFree(after) - IsFree(before);
}

void Field::RebuildLineKeys() {
  // Every game starts from the same empty field: the last field worked out is kept, with what
  // was worked out from it, and copied when it comes again. The cells alone tell the size. One
  // kept field for each thread, so that fields in different threads never share anything.
  thread_local BoardCells lastBoard{};
  thread_local CellLineKeys lastKeys[BoardCellCount];
  thread_local int16_t lastWeights[BoardCellCount][2];
  thread_local uint32_t lastRows[BoardColumns];
  thread_local int lastFreeCells = -1;
  if (lastFreeCells >= 0 && std::memcmp(&lastBoard, &cells_, sizeof lastBoard) == 0) {
    std::memcpy(keys_, lastKeys, sizeof keys_);
    std::memcpy(weights_, lastWeights, sizeof weights_);
    std::memcpy(candidates_, lastRows, sizeof candidates_);
    freeCells_ = lastFreeCells;
    return;
  }
  std::memset(keys_, 0, sizeof keys_);
  std::memset(weights_, 0, sizeof weights_);
  std::memset(candidates_, 0, sizeof candidates_);
  freeCells_ = 0;
  const auto codeAt = [this](int index) {
    return cells_.cells[index / BoardRows][index % BoardRows];
  };
  for (int c = 1; c <= columns_; ++c) {
    for (int r = 1; r <= rows_; ++r) {
      const int at = CellIndex(c, r);
      for (int view = 0; view < 2; ++view) {
        for (int d = 0; d < 4; ++d) {
          uint16_t key = 0;
          for (int j = 1; j <= 4; ++j) {
            const int16_t before = codeAt(at - j * LineStep[d]);
            const int16_t after = codeAt(at + j * LineStep[d]);
            key |= static_cast<uint16_t>(ClassFor(before, view + 1) << (2 * (j - 1)));
            key |= static_cast<uint16_t>(ClassFor(after, view + 1) << (8 + 2 * (j - 1)));
          }
          keys_[at].key[d][view] = key;
        }
      }
      WeighStone(c, r, cells_(c, r), 1);
      NoteCandidate(c, r, cells_(c, r));
      freeCells_ += IsFree(cells_(c, r));
    }
  }
  lastBoard = cells_;
  std::memcpy(lastKeys, keys_, sizeof lastKeys);
  std::memcpy(lastWeights, weights_, sizeof lastWeights);
  std::memcpy(lastRows, candidates_, sizeof lastRows);
  lastFreeCells = freeCells_;
}
