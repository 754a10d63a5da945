// What the platform needs from outside: each program's main hands its backend's services in at
// start, and the shared code reaches the backend through them alone, never by its names. Not
// for game code.
#pragma once

#include <cstdint>

enum class PollKind { Clock, Mouse, Keyboard };

struct Backend {
  // Every poll of the clock, the mouse or the keyboard comes here first: the backend pumps its
  // events, presents a changed picture and sleeps briefly when nothing happens.
  void (*poll)(PollKind kind);
  // Milliseconds since local midnight, 0 to 86399999.
  int64_t (*millisecondsSinceMidnight)();
  // The audio device, as sound.h describes it; without them there is no sound.
  bool (*openAudio)();
  void (*closeAudio)();
  void (*lockAudio)();
  void (*unlockAudio)();
  // The window takes the window options (window_options.h); without it they have nothing to act
  // on.
  void (*applyWindowOptions)();
};

// The program's start: its backend, and the procedure a forced end runs (the window closed, the
// page left, a terminating signal): the game's, which saves what would be lost and ends the
// program; and for a backend that may be ended without a close, the game's procedure that
// writes what a close would keep and plays on. Until then the platform has no clock, no input
// and no sound.
void StartPlatform(const Backend& backend, void (*forcedExit)(), void (*keepForClose)() = nullptr);
const Backend& CurrentBackend();

// What the shared code calls: the backend's poll, then a forced end when a terminating signal
// (SIGINT, SIGTERM, SIGHUP) has arrived since the last poll.
void Poll(PollKind kind);
