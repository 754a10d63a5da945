#include "core/timing.h"

#include "platform/pc/clock.h"

void Delay(float seconds) {
  const float start = Timer();
  for (;;) {
    const float now = Timer();
    if (now - start >= seconds || now < start) return;
  }
}
