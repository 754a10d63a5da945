#include "platform/view/poll_rhythm.h"

#include <algorithm>

#include "platform/host/host.h"
#include "platform/pc/video.h"
#include "platform/view/host_view.h"

namespace {

// Polls pump events at most once a millisecond; after IdleAfter without a screen change or a
// key or button, a poll sleeps for up to SleepMs, which any event cuts short. A busy game still
// gives the host its turn once a frame. After LongIdleAfter of nothing the sleeps may grow: the
// page wakes the game at every event, and a longer sleep stays under a tick of the game's clock.
constexpr int64_t PumpInterval = 1000;  // microseconds
constexpr int64_t IdleAfter = 3000;     // microseconds
constexpr int64_t LongIdleAfter = 1000000;
constexpr int SleepMs = 10;

int64_t LastPump = -PumpInterval;
int64_t LastActivity = 0;
int64_t LastPresent = -1000000;
int64_t LastYield = 0;
uint64_t SeenGeneration = 0;
// The output itself must be drawn again.
bool Redraw = true;

bool PictureOutdated() {
  return Redraw || FrameOutdated();
}

void Present(const PollRhythm& rhythm, int64_t now) {
  rhythm.present();
  Redraw = false;
  LastPresent = now;
}

}  // namespace

void RedrawPicture() {
  Redraw = true;
}

void NoteHostActivity(int64_t now) {
  LastActivity = now;
}

void PresentNow(const PollRhythm& rhythm) {
  Present(rhythm, rhythm.now());
}

void PollInRhythm(const PollRhythm& rhythm, PollKind kind) {
  const int64_t now = rhythm.now();
  HostButtonsPollStart(now);
  // A waiting game sleeps at every poll: it must not spin between its sleeps. A busy one (the
  // master thinking) never sleeps, and gives the host its turn once a frame.
  const bool idle = !HostBusy() && now - LastActivity >= IdleAfter;
  if (idle || now - LastPump >= PumpInterval) {
    LastPump = now;
    if (ScreenGeneration() != SeenGeneration) {
      SeenGeneration = ScreenGeneration();
      LastActivity = now;
    }
    if (PictureOutdated() && now - LastPresent >= rhythm.frameInterval) Present(rhythm, now);

    int sleep = -1;
    if (idle) {
      sleep = now - LastActivity >= LongIdleAfter ? rhythm.longSleepMs : SleepMs;
      // A picture waiting for the next display refresh must not wait for the sleep too.
      if (PictureOutdated())
        sleep = static_cast<int>(
            std::clamp<int64_t>((LastPresent + rhythm.frameInterval - now + 999) / 1000, 0, sleep));
    } else if (now - LastYield >= rhythm.frameInterval) {
      sleep = 0;
    }
    if (sleep >= 0) {
      rhythm.sleep(sleep);
      LastYield = rhythm.now();
    }
    rhythm.pump();
  }
  HostButtonsPollEnd(kind, rhythm.now());
}
