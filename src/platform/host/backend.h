// What the shared platform code asks of the backend linked into the program (the SDL2 window
// or the headless runner). Not for game code.
#pragma once

#include <cstdint>

enum class PollKind { Clock, Mouse, Keyboard };

// Every poll of the clock, the mouse or the keyboard comes here first: the backend pumps its
// events, presents a changed picture and sleeps briefly when nothing happens.
void BackendPoll(PollKind kind);
// What the shared code calls: the backend's poll, then a forced end when a terminating signal
// (SIGINT, SIGTERM, SIGHUP) has arrived since the last poll.
void Poll(PollKind kind);
// Milliseconds since local midnight, 0 to 86399999.
int64_t BackendMillisecondsSinceMidnight();
