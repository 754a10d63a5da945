// The clock and the program's one random generator.
#pragma once

#include <cstdint>

// Seconds since local midnight, advancing in steps of the PC timer tick (about 1/18.2 s)
// and wrapping to 0 at midnight.
float Timer();
// Milliseconds since local midnight, to the millisecond, wrapping to 0 at midnight: for the
// port's own timing, finer than the timer tick. Polls as Timer does.
int64_t ClockMilliseconds();

// Seeds the generator; the start-up does it once from Timer().
void Randomize(float seed);
// A uniform real in [0, 1).
float Rnd();
