#include "core/timing.h"

#include "platform/clock.h"

void Delay(float seconds) {
  const float start = Timer();
  for (;;) {
    const float now = Timer();
    if (now - start >= seconds || now < start) return;
  }
}
