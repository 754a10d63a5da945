#pragma once

// Busy-waits until the clock has moved on by at least this many seconds, or has passed
// midnight.
void Delay(float seconds);
