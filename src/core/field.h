// One playing field: its cells, its size, and what the computer player keeps about the lines
// through every cell, brought up to date by every change. The game plays on one of its own
// (core/board.h); the brain, the self-play games and the tests hold fields of their own.
#pragma once

#include <cstdint>

// Cell codes. The computer player reads them as decimal digits, so the numbers are fixed.
constexpr int16_t FreeNear = 0;  // free, next to a symbol
constexpr int16_t FreeFar = 8;   // free, no symbol next to it
constexpr int16_t Border = 9;    // the four-cell margin around the field

// The game's own field.
constexpr int FieldColumns = 30;
constexpr int FieldRows = 18;
constexpr int MaxMoves = FieldColumns * FieldRows;

// The computer player also plays boards of other sizes for other programs (pbrain-quintrix), up
// to 30 x 30 cells.
constexpr int LargestColumns = 30;
constexpr int LargestRows = 30;

// The array around the largest field, four margin cells on every side: every look four cells
// beyond a playing cell stays inside, and all beyond a smaller field is margin. Columns and
// rows run from -3.
constexpr int BoardColumns = LargestColumns + 8;
constexpr int BoardRows = LargestRows + 8;
constexpr int BoardCellCount = BoardColumns * BoardRows;

// A cell's place in the array, one number: a column further is BoardRows on, a row further 1.
constexpr int CellIndex(int column, int row) {
  return (column + 3) * BoardRows + row + 3;
}

struct BoardCells {
  int16_t cells[BoardColumns][BoardRows];
  int16_t operator()(int column, int row) const { return cells[column + 3][row + 3]; }
};

// The four directions of a five in a row, in the order they are looked at: diagonal down to
// the right, vertical, horizontal, diagonal up to the right (rows grow downwards).
constexpr int FiveColumnStep[4] = {1, 0, 1, 1};
constexpr int FiveRowStep[4] = {1, 1, 0, -1};

// A cell on a line as one player sees it, two bits: a free cell next to a stone, a free cell
// with none next to it, the player's own stone, or a wall (an opponent's stone or the border).
enum LineClass : uint16_t { NearClass = 0, FarClass = 1, OwnClass = 2, WallClass = 3 };

// Directions 1 to 4 of a line through a cell: a step of one cell along it, in CellIndex units.
// Up to the right, to the right, down to the right, down.
constexpr int LineStep[4] = {BoardRows - 1, BoardRows, BoardRows + 1, 1};

// For a cell, a direction and a player's view (0 player 1, 1 player 2): the classes of the four
// cells before the cell along the direction in bits 0-7 (the nearest in bits 0-1), the four
// after it in bits 8-15. The cell's own code plays no part.
struct CellLineKeys {
  uint16_t key[4][2];
};

class Field {
 public:
  // An empty field of the game's own size.
  Field();
  // An empty field of columns x rows cells (each from 1 to the largest).
  Field(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // The code of any cell of the array, the margin too.
  int16_t operator()(int column, int row) const { return cells_(column, row); }
  const BoardCells& Cells() const { return cells_; }
  // True when the cell is inside the field and free.
  bool IsLegalMove(int column, int row) const;

  // Every playing cell FreeFar, every other cell Border.
  void Clear();
  // Makes the field columns x rows cells (each clamped to 1 to the largest) and clears it.
  void SetSize(int columns, int rows);
  // Puts a code (FreeNear, FreeFar, 1, 2, or Border for a cell no move may use) into a playing
  // cell; a cell outside the field is left alone.
  void Set(int column, int row, int16_t code);
  // Gives every playing cell the code it has in the copy.
  void Restore(const BoardCells& copy);
  // Every FreeFar cell up to radius cells away in both directions becomes FreeNear.
  void ActivateNeighbourhood(int column, int row, int radius);

  // What a move changed, for taking it back.
  struct Undo {
    int16_t column, row, code;  // the cell and the code it had
    uint16_t activated;         // bit 3 x (dc + 1) + (dr + 1): a neighbour that was FreeFar
  };
  // Puts the player's stone on a playing cell and makes its eight neighbours candidates, as a
  // move of the game does.
  Undo Make(int column, int row, int16_t player);
  // Takes back the last move made and not yet taken back: every cell as it was before it.
  void Unmake(const Undo& undo);

  // Whether the five cells centred on the cell along a direction (0 to 3, FiveColumnStep) all
  // hold the player's stones: the one test of five in a row.
  bool FiveCentredOn(int player, int column, int row, int direction) const;
  // Whether a five of the player stands anywhere on the field.
  bool FiveStands(int player) const;
  // Whether a five runs through the cell, of the stone on it.
  bool FiveThrough(int column, int row) const;

  // What the computer player reads, by CellIndex: the line keys of a cell; player 1's and
  // player 2's stones within four cells (in a square ring), weighed 16 at distance 1, 9 at 2, 4
  // at 3 and 1 at 4; bit r of a column's candidates set when (column, r) is FreeNear; and the
  // number of free playing cells.
  const CellLineKeys& LineKeys(int at) const { return keys_[at]; }
  const int16_t* NearStoneWeight(int at) const { return weights_[at]; }
  uint32_t CandidateRows(int column) const { return candidates_[column]; }
  int FreeCellCount() const { return freeCells_; }
  // All the computer player reads worked out afresh from the cells.
  void RebuildLineKeys();

 private:
  void NoteCellChange(int column, int row, int16_t before, int16_t after);
  void WeighStone(int column, int row, int16_t code, int sign);
  void NoteCandidate(int column, int row, int16_t code);

  BoardCells cells_;
  int16_t columns_ = FieldColumns;
  int16_t rows_ = FieldRows;
  CellLineKeys keys_[BoardCellCount];
  int16_t weights_[BoardCellCount][2];
  uint32_t candidates_[BoardColumns];
  int freeCells_ = 0;
};
