#pragma once

// Where the program spends its life after start-up; never returns.
[[noreturn]] void MainLoop();
// Play aid of the port (quintrix.cfg, 0 by default): the least time in seconds between two moves
// of a computer-against-computer game, so that it can be watched. The menu stays at hand.
extern float ComputerPace;
// Draws the player's symbol at (MoveColumn, MoveRow) and puts it on the board.
void PlaceSymbol(int player);
// Adds (MoveColumn, MoveRow) to the move list.
void RecordMove();
