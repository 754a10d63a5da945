// The unfinished game kept in WorkingDir + "MOVELIST.QDX" between an exit and the next start,
// and the exit sequence.
#pragma once

void RestoreSavedGame();
[[noreturn]] void ExitProgram();
