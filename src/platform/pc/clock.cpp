#include "platform/pc/clock.h"

#include "platform/host/backend.h"

namespace {
// The PC timer ticks 1193182 / 65536 times a second.
constexpr int64_t TimerHz = 1193182;
constexpr int64_t TimerDivisor = 65536;
}  // namespace

float Timer() {
  Poll(PollKind::Clock);
  const auto clock = CurrentBackend().millisecondsSinceMidnight;
  const int64_t ms = clock ? clock() : 0;
  const int64_t ticks = ms * TimerHz / (TimerDivisor * 1000);
  return static_cast<float>(static_cast<double>(ticks) * TimerDivisor / TimerHz);
}
