// The unfinished game kept in WorkingDir + "MOVELIST.QDX" between an exit and the next start,
// and the exit sequence.
#pragma once

// Set by the start-up once the statistics and the options are loaded: from then on a forced end
// (ForcedExit, platform/host.h) writes the game, the options and the statistics.
extern bool SettingsLoaded;

void RestoreSavedGame();
[[noreturn]] void ExitProgram();
