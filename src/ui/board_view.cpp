#include "ui/board_view.h"

#include "core/board.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "ui/frames.h"
#include "ui/text.h"

bool MarkLastMove = false;
bool KeyboardCursor = true;

namespace {
constexpr int MarkColour = 14;    // yellow: on none of the grids, unlike the default stones
constexpr int CursorColour = 15;  // white: on none of the grids, and not the mark's yellow
int MarkedColumn = 0, MarkedRow = 0;
int CursorColumn = 0, CursorRow = 0;  // where the cursor is, or was last; 0: not since the board
bool CursorShows = false;

void DrawRim(int column, int row, int colour) {
  Box(10 * column, 10 * row, 10 * column + 8, 10 * row + 8, colour);
}

void DrawMoveMark() {
  DrawRim(MarkedColumn, MarkedRow, MarkColour);
}

// The cell as it is without a frame of the cursor's: its background, its stone, and the mark
// when it is the marked cell.
void RestoreCell(int column, int row) {
  EraseCell(column, row);
  const int owner = Board(column, row);
  if (owner == 1 || owner == 2) DrawCellSymbol(column, row, owner);
  if (column == MarkedColumn && row == MarkedRow) DrawMoveMark();
}
}  // namespace

void DrawBoard() {
  MarkedColumn = MarkedRow = 0;
  CursorColumn = CursorRow = 0;
  CursorShows = false;
  DrawRaisedFrame(0, 0, 319, 199, 0);
  switch (GridStyle) {
    case 0:  // simple lines
      for (int i = 9; i <= 309; i += 10) {
        Line(i, 9, i, 189, 8);
        if (i <= 189) Line(9, i, 309, i, 8);
      }
      break;
    case 1:  // dotted lines: light grey where x and y are both odd, dark grey between
      for (int i = 9; i <= 309; i += 10) {
        Line(i, 9, i, 189, 7, 0xAAAA);
        Line(i, 9, i, 189, 8, 0x5555);
        if (i <= 189) {
          Line(9, i, 309, i, 7, 0xAAAA);
          Line(9, i, 309, i, 8, 0x5555);
        }
      }
      break;
    case 2:  // chess board: each 11 x 11 box overlaps its neighbours by one grid line
      for (int i = 9; i <= 299; i += 10) {
        for (int j = 9; j <= 179; j += 10) {
          const int k = (i + 1) / 10 + (j + 1) / 10;
          FilledBox(i, j, i + 10, j + 10, k % 2 == 0 ? 8 : 0);
          Box(i, j, i + 10, j + 10, 7);
        }
      }
      break;
    case 3:  // no grid lines, only a rim around the field
      FilledBox(9, 9, 309, 189, 0);
      Box(9, 9, 309, 189, 8);
      break;
    default:  // an unknown style from a foreign options file: the frame alone
      break;
  }
}

void DrawCellSymbol(int column, int row, int player) {
  const float colour = player == 1 ? Player1Colour : Player2Colour;
  const std::string& symbol = player == 1 ? Player1Symbol : Player2Symbol;
  DrawText(10 * column + 1, 10 * row + 1, colour, symbol);
}

void EraseCell(int column, int row) {
  const int background = GridStyle == 2 && (column + row) % 2 == 0 ? 8 : 0;
  FilledBox(10 * column, 10 * row, 10 * column + 8, 10 * row + 8, background);
}

void MarkComputerMove(int column, int row) {
  ClearMoveMark();
  if (!MarkLastMove) return;
  MarkedColumn = column;
  MarkedRow = row;
  DrawMoveMark();
}

void ClearMoveMark() {
  if (MarkedColumn == 0) return;
  const int column = MarkedColumn, row = MarkedRow;
  MarkedColumn = MarkedRow = 0;
  RestoreCell(column, row);
}

void DrawCellCursor(int column, int row) {
  RemoveCellCursor();
  CursorColumn = column;
  CursorRow = row;
  CursorShows = true;
  DrawRim(column, row, CursorColour);
}

bool CellCursorShows() {
  return CursorShows;
}

bool LastCellCursor(int& column, int& row) {
  column = CursorColumn;
  row = CursorRow;
  return CursorColumn != 0;
}

void RemoveCellCursor() {
  if (!CursorShows) return;
  CursorShows = false;
  RestoreCell(CursorColumn, CursorRow);
}

void RedrawGameScreen() {
  const int markedColumn = MarkedColumn, markedRow = MarkedRow;
  ClearScreen();
  DrawBoard();
  for (int n = 1; n <= MaxMoves; ++n) {
    if (MoveList(n, 1) == 0) break;
    // The stone's owner is on the board: a game the computer opened has player 2's stones on
    // the odd moves.
    const int column = MoveList(n, 1), row = MoveList(n, 2);
    const int owner = Board(column, row);
    DrawCellSymbol(column, row, owner == 1 || owner == 2 ? owner : (n % 2 == 1 ? 1 : 2));
  }
  const int marked = markedColumn != 0 ? Board(markedColumn, markedRow) : 0;
  if (marked == 1 || marked == 2) {
    MarkedColumn = markedColumn, MarkedRow = markedRow;
    DrawMoveMark();
  }
  SaveBackdrop();
}
