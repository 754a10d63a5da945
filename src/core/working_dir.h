// Where the data files lie: a prefix put in front of every data file name.
#pragma once

#include <string>
#include <vector>

// Empty (the current directory) or a directory path ending in "/".
extern std::string WorkingDir;

// Where an installed game keeps its data files, looked in before any search.
extern std::vector<std::string> InstalledDataDirectories;

// Given on the command line (--data DIR, ending in "/"): the data files are there, no search.
extern std::string DataDirectory;

// Where the last-resort search starts: the root of the file system.
extern std::string SearchRoot;

// Finds the directory that holds fileName (not empty): DataDirectory alone when it is set;
// otherwise the current directory, the running program's directory, the installed data beside
// it (bin/../share/quintrix/), the installed data directories, then the whole file system from
// its root. An installed or searched directory counts only when it belongs to the player or to
// the system and no one else may write in it. Ends the program when it is nowhere.
void FindWorkingDirectory(const std::string& fileName);
