// The working settings, loaded from the options file at start-up and written at exit.
#pragma once

#include <cstdint>
#include <string>

extern float Player1Colour;
extern std::string Player1Symbol;
extern float Player2Colour;
extern std::string Player2Symbol;
extern int16_t SongOn[7];  // element 0 is always 0; 1 to 6 one per song, 1 = in the rotation
extern int16_t CurrentSong;
extern int16_t Strategy;  // 0 Balanced, 1 Defensive, 2 Offensive
extern int16_t ComputerIQ;
extern int16_t SpecialDensity;
extern int16_t GridStyle;  // 0 simple lines, 1 dotted lines, 2 chess board, 3 no grid lines
