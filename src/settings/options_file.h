// The options record in the user folder's "OPTIONS.QDX": 34 bytes, written only at exit.
#pragma once

#include "platform/files.h"

constexpr int OptionsRecordBytes = 34;

void LoadOptions();
// False when the file could not be written (the exit names it and tries the other files).
bool SaveOptions();
// Back to the defaults, keeping the game on the board, the player to move and the song.
void ResetOptions();
