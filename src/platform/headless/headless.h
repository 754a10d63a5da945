// The headless backend: pages in memory, input from a script, a virtual clock that moves on by
// one millisecond at every poll of the clock, the mouse or the keyboard.
//
// Script lines, one command each ('#' starts a comment):
//   at HH:MM:SS.SS        first line only: the clock's start time (default 12:00:00.00)
//   move X Y              pointer to screen pixel (X, Y) of the current mode        0.02 s
//   driver X Y            pointer to driver position (X, Y)                          0.02 s
//   down [left|right|middle], up [...]                                               0.02 s
//   click X Y [button]    move, down, 0.05 s, up (only that button; others stay)     0.1 s
//   key K                 a printable character or ENTER, ESC, BACKSPACE, TAB, SPACE, UP,
//                         DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL, F1 to F12  0.05 s
//   type TEXT             one key per character                                     0.05 s each
//   wait S                S seconds
//   shot FILE.png         the visible screen without the pointer
//   view FILE.png         the screen as the window shows it, the driver's arrow included
//   record FILE.wav       the audio output from here to the end of the run
//   close                 the window's close request
//   hide                  the files written as a close would write them, and play on (as the
//                         web page does when it is hidden)
// Coordinates are whole numbers from -32768 to 32767, and a script's timeline ends within
// 1,000,000 seconds; anything beyond is an error of its line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/backend.h"

// Its services, for StartPlatform.
extern const Backend HeadlessBackend;

// Reads a script; false with a message naming the line when it is wrong.
bool LoadScript(const std::string& text, std::string& error);
// Runs the program (or any part of it) against the loaded script. Returns its exit status:
// the program's own when it ended by itself (0 when it simply returned), 3 when the script ran
// out while it was still running.
int RunHeadless(void (*program)());
// Virtual milliseconds since the run began.
int64_t VirtualMilliseconds();
// The most bytes of samples a "record" keeps: at the next block that would pass it, the
// recording is written and stops, with a line on standard error (the WAV format's sizes are 32
// bits, about 6.7 hours of 44.1 kHz stereo).
extern uint64_t LongestRecording;
// Sets the clock (seconds since midnight) for runs without an "at" line.
void SetVirtualClock(double secondsSinceMidnight);
