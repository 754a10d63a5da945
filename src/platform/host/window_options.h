// How the window shows the screen: set by the port options and the command line before the
// start-up sequence reaches the graphics screen; the window backend follows them.
#pragma once

// Full screen on the desktop's resolution instead of a window.
extern bool FullscreenWindow;
// The window's size in pixels; 0 x 0: the largest whole multiple of 320 x 240, up to four
// times, that fits in nine tenths of the desktop.
extern int WindowWidth, WindowHeight;
// Whole pixels: every screen pixel an n x n block, n as large as fits. Otherwise the picture
// fills the window at the 4:3 shape of the monitors the game was made for, sharp but even.
extern bool WholePixelScaling;

// The window takes the settings above (the headless runner has no window and ignores them).
void ApplyWindowOptions();
