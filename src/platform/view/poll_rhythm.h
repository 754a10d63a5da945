// The rhythm in which the window and the page poll the host, the same for both: pump the host's
// events at most once a millisecond, present a changed picture at most once a display refresh,
// and once nothing has happened for a few milliseconds sleep in the polls, so that the game's
// busy waiting does not burn a core. Each backend supplies only its pump, present and sleep.
// Not for game code.
#pragma once

#include <cstdint>

#include "platform/host/backend.h"

struct PollRhythm {
  int64_t (*now)();       // microseconds on a steady clock
  void (*pump)();         // takes the host's waiting events
  void (*present)();      // shows the screen as it is (ComposeFrame)
  void (*sleep)(int ms);  // waits up to ms for an event; 0 gives the host its turn if it needs one
  int64_t frameInterval;  // one display refresh, microseconds
  int longSleepMs;        // the sleeps after a second of nothing
};

// One poll of the clock, the mouse or the keyboard, in the rhythm, around the host's buttons.
void PollInRhythm(const PollRhythm& rhythm, PollKind kind);
// The picture must be shown again though the screen did not change (the output was resized,
// exposed, or lost what it showed).
void RedrawPicture();
// The player pressed a key or a button: the polls stay awake.
void NoteHostActivity(int64_t now);
// Shows the picture now, out of the rhythm (at the start and the end of the program).
void PresentNow(const PollRhythm& rhythm);
