// The command line of the port (the DOS game took none): help, version, full screen or window
// for this run, and the data folder.
#pragma once

// Reads the arguments. Returns -1 when the game should start, otherwise the exit status to end
// with at once: 0 after --help or --version, 2 after an option it does not know or a --data
// folder that does not exist (with a line on standard error saying so).
int ReadCommandLine(int argc, const char* const* argv);

// --fullscreen (1) or --windowed (0) for this run, over the port options; -1: neither.
extern int FullscreenChoice;
