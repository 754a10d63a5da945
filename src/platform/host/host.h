// The program's life on the host: how it ends, and what a backend offers around the game.
#pragma once

#include <string>

// Thrown to end the program; the backend's main catches it. Nothing in the game catches it.
struct ProgramEnd {
  int status;
};
[[noreturn]] void EndProgram(int status);

// Called by the backend when the window is closed or a terminating signal arrives. The game
// defines it: it saves what would be lost and ends the program.
void ForcedExit();

// From now on SIGINT, SIGTERM and SIGHUP end the program through ForcedExit at the next poll.
void InstallTerminationHandlers();
// Whether one of them has arrived.
bool TerminationRequested();

// A line for the player who started the game from a terminal.
void ReportToTerminal(const std::string& line);

// The directory of the running program, ending in "/" (empty when unknown).
std::string ProgramDirectory();
// Where screenshots taken in the window go: the data directory once it is known.
void SetScreenshotDirectory(const std::string& directory);
const std::string& ScreenshotDirectory();
