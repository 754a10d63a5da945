// The port's second computer player in the game: the master level, chosen in quintrix.cfg. With
// computer_level unset the game's own (classic) plays, as it always did.
#pragma once

// True at the master level (computer_level = master).
extern bool MasterLevel;
// The most seconds the master thinks per move (master_seconds), by the game's clock: the wall
// clock in the window and the page, the virtual one in the headless runner, where it is a
// fixed number of positions searched and so plays the same game every time.
extern float MasterSeconds;

// The computer's move for CurrentPlayer at the level in play: ChooseMove, or the master's. The
// same promise as ChooseMove: MoveColumn and MoveRow set and the cell's neighbourhood activated,
// or false, changing nothing, when there is no move. While the master thinks the window stays
// alive: the pointer shows, the menu bar opens, and a close saves at once. When a menu command
// changes the game meanwhile (a new game, a take-back, another player mode), the thinking ends
// and there is no move; the main loop asks again if it is still the computer's turn.
bool ChooseComputerMove();
