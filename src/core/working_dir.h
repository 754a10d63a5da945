// Where the data files lie: a prefix put in front of every data file name.
#pragma once

#include <string>

// Empty (the current directory) or a directory path ending in "/".
extern std::string WorkingDir;

// Where the last-resort search starts: the root of the file system.
extern std::string SearchRoot;

// Finds the directory that holds fileName: the current directory, the running program's
// directory, then the whole file system from its root. Ends the program when it is nowhere.
void FindWorkingDirectory(const std::string& fileName);
