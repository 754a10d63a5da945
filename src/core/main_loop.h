#pragma once

// Where the program spends its life after start-up; never returns.
[[noreturn]] void MainLoop();
// Draws the player's symbol at (MoveColumn, MoveRow) and puts it on the board.
void PlaceSymbol(int player);
// Adds (MoveColumn, MoveRow) to the move list.
void RecordMove();
