#include "platform/host/window_options.h"

bool FullscreenWindow = false;
int WindowWidth = 0, WindowHeight = 0;
bool WholePixelScaling = false;
