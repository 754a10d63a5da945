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
