/*
 * Holds the window settings and has the backend apply them when it can.
 */
#include "platform/host/window_options.h"

#include "platform/host/backend.h"

bool FullscreenWindow = false;
int WindowWidth = 0, WindowHeight = 0;
bool WholePixelScaling = false;

void ApplyWindowOptions() {
  if (CurrentBackend().applyWindowOptions) CurrentBackend().applyWindowOptions();
}
