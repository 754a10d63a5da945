/*
 * Reads the backend's clock after a poll, and for Timer rounds it down to whole timer ticks.
 */
#include "platform/pc/clock.h"

#include "platform/host/backend.h"

namespace {
// The PC timer ticks 1193182 / 65536 times a second.
constexpr int64_t TimerHz = 1193182;
constexpr int64_t TimerDivisor = 65536;
}  // namespace

int64_t ClockMilliseconds() {
  Poll(PollKind::Clock);
  const auto clock = CurrentBackend().millisecondsSinceMidnight;
  return clock ? clock() : 0;
}

float Timer() {
  const int64_t ms = ClockMilliseconds();
  // Integer division drops the unfinished tick: 1000 ms gives 18 ticks, about 0.9887 s.
  const int64_t ticks = ms * TimerHz / (TimerDivisor * 1000);
  return static_cast<float>(static_cast<double>(ticks) * TimerDivisor / TimerHz);
}
