// The board on screen: frame, grid in four styles, the players' symbols.
#pragma once

void DrawBoard();
void DrawCellSymbol(int column, int row, int player);
void EraseCell(int column, int row);
void RedrawGameScreen();

// Play aid of the port (quintrix.cfg, off by default): the computer's last stone is framed
// until the next move. The frame lies on the rim of the cell's interior, which no glyph
// touches, and lives on the screen only.
extern bool MarkLastMove;
// Frames the cell's stone when the aid is on, and takes the frame off the stone before it.
void MarkComputerMove(int column, int row);
// Takes the frame off, wherever it is: the cell shows its background and its stone again.
void ClearMoveMark();

// Play aid of the port (quintrix.cfg, on by default, yet nothing shows until an arrow key is
// pressed): a cell cursor for the keyboard, framed as the computer's last stone is, in white.
extern bool KeyboardCursor;
// Frames the cell, and takes the frame off where it was.
void DrawCellCursor(int column, int row);
// Takes the cursor's frame off, if it shows: the cell is drawn as it was without it.
void RemoveCellCursor();
bool CellCursorShows();
// The cell the cursor is on, or was on last; false when it has not shown since the board was
// drawn.
bool LastCellCursor(int& column, int& row);
