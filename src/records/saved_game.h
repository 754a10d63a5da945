// The unfinished game kept in the user folder's "MOVELIST.QDX" between an exit and the next start,
// and the exit sequence.
#pragma once

#include <cstdint>
#include <vector>

// Set once RestoreSavedGame has read the saved game back: from then on a forced end (ForcedExit,
// platform/host/host.h) writes the game, the options and the statistics; before, it writes nothing.
extern bool SavedGameRead;

// Puts the saved game on the board and the screen and removes its file; the move count and the
// player to move of the options are kept when the board agrees with them.
void RestoreSavedGame();
// The same from the file's bytes (empty: no saved game), leaving the file alone.
void RestoreSavedGameFrom(const std::vector<uint8_t>& bytes);
[[noreturn]] void ExitProgram();
