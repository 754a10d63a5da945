// Helpers shared by the tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Loads the script (failing the test on a script error) and runs the body against it;
// returns the exit status as the headless runner would.
int RunWithScript(const std::string& script, void (*body)());
// Runs the command line through the shell; its exit status, or -1 if a signal ended it. With
// output given, that receives what the command wrote to its standard output.
int RunCommand(const std::string& command, std::string* output = nullptr);
// Starts quintrix-headless in the folder on the script there, its standard output and error
// written to the file ("/dev/null" throws them away); the runner's process id.
pid_t StartRunner(const std::string& dir, const std::string& script, const std::string& output);
// The same with its standard output and error on a pipe, whose reading end goes to terminal
// (the caller closes it): the test can wait for what the runner says.
pid_t StartRunner(const std::string& dir, const std::string& script, int& terminal);
// A line read from the descriptor, without its newline; what there is at the end of the input.
std::string ReadLine(int fd);
// Everything the descriptor yields until its end.
std::string ReadToEnd(int fd);
// A data file of the build, e.g. GameFile("QUINTRIX.FNT").
std::string GameFile(const std::string& name);
// A fresh, empty directory for one test's files, ending in "/"; removed with everything in it
// when the test ends, however it ends.
std::string TemporaryDirectory();
// Loads the font the build made; WorkingDir is left as it was.
void LoadGameFont();
// The mouse as the start-up leaves it: the driver loaded and reset, the pointer's range the
// whole screen.
void PrepareMouse();
// Every pixel of the page, row by row.
std::vector<int> PagePixels(int page);
// The pixels of the colour in a rectangle of the visible page (end points inclusive).
int CountPixels(int x1, int y1, int x2, int y2, int colour);
// Fills page 0 with the colour (a known background for pixel tests).
void FillScreen(int colour);
