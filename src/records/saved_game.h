// The unfinished game kept in the user folder's "MOVELIST.QDX" between an exit and the next start,
// and the exit sequence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Set once RestoreSavedGame has read the saved game back: from then on the game in progress is
// kept on disk as it goes, and a forced end (ForcedExit) writes the game, the options and the
// statistics; before, nothing is written.
extern bool SavedGameRead;

// Puts the saved game on the board and the screen. The file stays until the game is decided
// (an exit, a five, a new game): a crash after the start loses nothing. A move list longer
// than the options' move count belongs to another game than the options and is no saved game.
void RestoreSavedGame();
// The same from the file's bytes (empty: no saved game), leaving the file alone.
void RestoreSavedGameFrom(const std::vector<uint8_t>& bytes);
// Writes the game on the board and the options to disk, in an order that keeps the two
// belonging together whatever moment a crash comes at: "MOVELIST.QDX" and the options' move
// count after a move, the options with no moves and no move list once no game is in progress.
// The names of the files that could not be written.
std::vector<std::string> WriteGame();
// WriteGame after every change to the game in progress, once the saved game has been read.
void KeepGameOnDisk();
[[noreturn]] void ExitProgram();
// The game's answer to a forced end (the window closed, the page left, a terminating signal),
// which each program's main hands the platform at start: it keeps what the exit would keep,
// without its questions, and ends the program.
[[noreturn]] void ForcedExit();
// The game's answer to a page hidden (or any end that may come without a close), handed to the
// platform at start beside ForcedExit: it writes the files as ForcedExit would write them now,
// and the game plays on untouched.
void KeepWhatACloseKeeps();
