#include "ai/line_keys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CellLineKeys LineKeys[BoardCellCount];
int16_t NearStoneWeight[BoardCellCount][2];
uint32_t CandidateRows[BoardColumns];
int FreeCellCount = 0;

namespace {

LineClass ClassFor(int16_t code, int player) {
  if (code == FreeNear) return NearClass;
  if (code == FreeFar) return FarClass;
  return code == player ? OwnClass : WallClass;
}

// A stone's weight in the density of the cells up to four cells around it.
void WeighStone(int column, int row, int16_t code, int sign) {
  if (code != 1 && code != 2) return;
  for (int dc = -4; dc <= 4; ++dc) {
    for (int dr = -4; dr <= 4; ++dr) {
      const int distance = std::max(std::abs(dc), std::abs(dr));
      if (distance == 0) continue;
      NearStoneWeight[CellIndex(column + dc, row + dr)][code - 1] +=
          static_cast<int16_t>(sign * (5 - distance) * (5 - distance));
    }
  }
}

void NoteCandidate(int column, int row, int16_t code) {
  const uint32_t bit = uint32_t{1} << row;
  CandidateRows[column] =
      code == FreeNear ? CandidateRows[column] | bit : CandidateRows[column] & ~bit;
}

int16_t CodeAt(int index) {
  return Board.cells[index / BoardRows][index % BoardRows];
}

bool IsFree(int16_t code) {
  return code == FreeNear || code == FreeFar;
}

}  // namespace

void NoteCellChange(int column, int row, int16_t before, int16_t after) {
  const int at = CellIndex(column, row);
  for (int view = 0; view < 2; ++view) {
    const unsigned change = ClassFor(before, view + 1) ^ ClassFor(after, view + 1);
    if (change == 0) continue;
    for (int d = 0; d < 4; ++d) {
      const int step = LineStep[d];
      for (int j = 1; j <= 4; ++j) {
        const unsigned shift = 2 * (j - 1);
        // The changed cell lies after the cell j steps back, and before the one j steps on.
        LineKeys[at - j * step].key[d][view] ^= static_cast<uint16_t>(change << (8 + shift));
        LineKeys[at + j * step].key[d][view] ^= static_cast<uint16_t>(change << shift);
      }
    }
  }
  WeighStone(column, row, before, -1);
  WeighStone(column, row, after, 1);
  NoteCandidate(column, row, after);
  FreeCellCount += IsFree(after) - IsFree(before);
}

void RebuildLineKeys() {
  // Every game starts from the same empty field: the last field worked out is kept, with what
  // was worked out from it, and copied when it comes again.
  static BoardCells lastBoard{};
  static CellLineKeys lastKeys[BoardCellCount];
  static int16_t lastWeights[BoardCellCount][2];
  static uint32_t lastRows[BoardColumns];
  static int lastFreeCells = -1;
  if (lastFreeCells >= 0 && std::memcmp(&lastBoard, &Board, sizeof lastBoard) == 0) {
    std::memcpy(LineKeys, lastKeys, sizeof LineKeys);
    std::memcpy(NearStoneWeight, lastWeights, sizeof NearStoneWeight);
    std::memcpy(CandidateRows, lastRows, sizeof CandidateRows);
    FreeCellCount = lastFreeCells;
    return;
  }
  std::memset(LineKeys, 0, sizeof LineKeys);
  std::memset(NearStoneWeight, 0, sizeof NearStoneWeight);
  std::memset(CandidateRows, 0, sizeof CandidateRows);
  FreeCellCount = 0;
  for (int c = 1; c <= PlayingColumns; ++c) {
    for (int r = 1; r <= PlayingRows; ++r) {
      const int at = CellIndex(c, r);
      for (int view = 0; view < 2; ++view) {
        for (int d = 0; d < 4; ++d) {
          uint16_t key = 0;
          for (int j = 1; j <= 4; ++j) {
            const int16_t before = CodeAt(at - j * LineStep[d]);
            const int16_t after = CodeAt(at + j * LineStep[d]);
            key |= static_cast<uint16_t>(ClassFor(before, view + 1) << (2 * (j - 1)));
            key |= static_cast<uint16_t>(ClassFor(after, view + 1) << (8 + 2 * (j - 1)));
          }
          LineKeys[at].key[d][view] = key;
        }
      }
      WeighStone(c, r, Board(c, r), 1);
      NoteCandidate(c, r, Board(c, r));
      FreeCellCount += IsFree(Board(c, r));
    }
  }
  lastBoard = Board;
  std::memcpy(lastKeys, LineKeys, sizeof lastKeys);
  std::memcpy(lastWeights, NearStoneWeight, sizeof lastWeights);
  std::memcpy(lastRows, CandidateRows, sizeof lastRows);
  lastFreeCells = FreeCellCount;
}
