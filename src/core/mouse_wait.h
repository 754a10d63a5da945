// The two waiting loops every dialog uses.
#pragma once

// Returns when the mouse differs from its first reading, rounded; serves the music meanwhile.
void WaitMouseEvent();
// Returns when no button is down.
void WaitMouseRelease();
