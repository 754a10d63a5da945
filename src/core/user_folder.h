// Where the game writes its files: the options, the statistics, the saved game, the port's
// options and the screenshots.
#pragma once

#include <string>

// Empty: beside the data files, in WorkingDir, as a game run from its own folder always did.
// Otherwise a directory path ending in "/".
extern std::string UserDir;

// The path of a file the game writes (and reads back).
std::string UserFile(const std::string& name);

// Chooses the user folder once the data files are found. An installed game (its data in a
// share/quintrix folder) and a game whose data folder is not writable keep their files in
// $XDG_DATA_HOME/quintrix/ (by default ~/.local/share/quintrix/), created here, and never
// write into the data folder, even where they could. Without a home folder, or with a user
// folder that cannot be made, the start ends naming it (status 1).
void FindUserFolder();
