// The unfinished game kept in the user folder's "MOVELIST.QDX" between an exit and the next start,
// and the exit sequence.
#pragma once

// Set once RestoreSavedGame has read the saved game back: from then on a forced end (ForcedExit,
// platform/host.h) writes the game, the options and the statistics; before, it writes nothing.
extern bool SavedGameRead;

void RestoreSavedGame();
[[noreturn]] void ExitProgram();
