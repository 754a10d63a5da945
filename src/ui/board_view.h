// The board on screen: frame, grid in four styles, the players' symbols.
#pragma once

void DrawBoard();
void DrawCellSymbol(int column, int row, int player);
void EraseCell(int column, int row);
void RedrawGameScreen();
