// Where the game writes its files: the options, the statistics, the saved game, the port's
// options and the screenshots.
#pragma once

#include <string>

#include "platform/host/files.h"

// Empty: beside the data files, in WorkingDir, as a game run from its own folder always did.
// Otherwise a directory path ending in "/".
extern std::string UserDir;
// Whether the game reads its files in the user folder, and whether it writes them there. A
// folder that others may write in is neither read nor written; one the player may not write in
// is read, and the game plays, but keeps nothing.
extern bool UserFilesRead, UserFilesWritten;

// The path of a file the game writes (and reads back).
std::string UserFile(const std::string& name);

// Chooses the user folder once the data files are found. An installed game (its data in a
// share/quintrix folder, wherever the game was started), a game whose data folder it may not
// write in and one whose data folder others may write in keep their files in $XDG_DATA_HOME/
// quintrix/ (by default ~/.local/share/quintrix/), created here with mode 0700 as the folders
// above it that it creates, and never write into the data folder, even where they could.
// Without a home folder, or with a user folder that cannot be made, the start ends naming it
// (status 1). What the player must know at once (nothing is kept, and why) is returned; empty
// when all is well.
std::string FindUserFolder();

// A file of the user folder's (path from UserFile), as ReadOwnFile reads it: root's files too
// only beside the game's own data. Nothing when the folder is not read. A file that is there and
// is not read is named on the terminal with the reason.
OwnFile ReadUserFile(const std::string& path, size_t maxBytes = SIZE_MAX);
// WriteFileAtomic and DeleteFile for the user folder's files; where nothing is kept, they do
// nothing and succeed: the start has said so.
bool WriteUserFile(const std::string& path, const Bytes& bytes);
bool DeleteUserFile(const std::string& path);
