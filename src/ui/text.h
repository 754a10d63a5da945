// The game's own bitmap font: 128 characters of six rows, each row one patterned line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int FontCharacters = 128;
constexpr int FontRowsPerCharacter = 6;
// Row r (1 to 6) of character c (0 to 127): bit 15 is the leftmost pixel, bit 9 the seventh.
extern int16_t FontTable[FontCharacters][FontRowsPerCharacter + 1];

// Reads WorkingDir + "QUINTRIX.FNT"; rows missing from a short file read as blank.
void LoadFont();
// The same from the font file's bytes.
void LoadFontFrom(const std::vector<uint8_t>& bytes);
// Draws text with its top-left pixel at (x, y): six pixels advance, seven drawn, no background.
// Characters above 127 are drawn blank.
void DrawText(float x, float y, float colour, const std::string& text);
// Names each file that could not be read or written ("read", "write") where the player looks, on
// the text screen or in the top-left corner of the graphics screen, and on the terminal, then
// ends the program: an unexpected file error always ends it so.
[[noreturn]] void EndWithFileErrors(const char* what, const std::vector<std::string>& names);
// A field for typing at most maxLength characters (codes 32 to 126); Enter ends it.
std::string InputText(float x, float y, float colour, float maxLength);
