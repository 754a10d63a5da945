// The options record in the user folder's "OPTIONS.QDX": 34 bytes, written at exit and, once
// the saved game has been read, with every move of the game in progress.
#pragma once

#include "platform/host/files.h"

constexpr int OptionsRecordBytes = 34;

// Reads the record into the working settings; a missing or empty file becomes the defaults.
void LoadOptions();
// The working settings from a record's bytes (not empty); values the game cannot use give way
// to their defaults.
void LoadOptionsFrom(const Bytes& record);
// False when the file could not be written (the exit names it and tries the other files).
bool SaveOptions();
// Back to the defaults, keeping the game on the board, the player to move and the song.
void ResetOptions();
