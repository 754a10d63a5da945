// The 8 x 16 glyphs of code page 437 for the text screen, generated at build time from a
// console font that Debian ships.
#pragma once

#include <cstdint>

extern const uint8_t TextModeFont[256][16];
