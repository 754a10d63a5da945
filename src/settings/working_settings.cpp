#include "settings/options.h"

// The defaults of a first start; the options file overrides them.
float Player1Colour = 12;
std::string Player1Symbol = "X";
float Player2Colour = 9;
std::string Player2Symbol = "O";
int16_t SongOn[7] = {0, 1, 1, 1, 1, 1, 1};
int16_t CurrentSong = 1;
int16_t Strategy = 2;
int16_t ComputerIQ = 100;
int16_t SpecialDensity = 1;
int16_t GridStyle = 1;
