// The program's life on the host: how it ends, and what a backend offers around the game.
#pragma once

#include <string>

// Thrown to end the program; the backend's main catches it. Nothing in the game catches it.
struct ProgramEnd {
  int status;
};
[[noreturn]] void EndProgram(int status);

// Called by the backend when the window is closed or the page left, and by the poll when a
// terminating signal has arrived: runs the forced-exit procedure the program started with
// (backend.h). The procedure saves and draws, and so polls; a forced end asked for while one
// runs is the same end and does not start it again.
void ForcedEnd();
// True while the forced-exit procedure runs.
bool ForcedEndRunning();
// Called by a backend whose program may be ended without a close (a browser may discard or kill
// a hidden page): runs the keeping procedure the program started with (backend.h), which writes
// the files as the forced exit would write them now, and the game plays on. Nothing while a
// forced end runs.
void KeepForClose();

// From now on SIGINT, SIGTERM and SIGHUP end the program through the forced end at the next poll.
void InstallTerminationHandlers();
// Whether one of them has arrived.
bool TerminationRequested();

// While set, the program computes rather than waits (the master thinking): polls still pump the
// window's events and present the picture, but never sleep.
void SetHostBusy(bool busy);
bool HostBusy();

// A line for the player who started the game from a terminal.
void ReportToTerminal(const std::string& line);

// The directory of the running program, ending in "/" (empty when unknown).
std::string ProgramDirectory();
// Where screenshots taken in the window go: the data directory once it is known.
void SetScreenshotDirectory(const std::string& directory);
const std::string& ScreenshotDirectory();
