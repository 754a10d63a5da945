// The menu bar that opens when the pointer touches the top edge of the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int MenuCount = 4;
constexpr int MenuEntries = 9;
// The fields' widths in characters, for the game that reads the menu files and the generator
// that writes them (tools/menugen.cpp).
constexpr size_t MenuTextCharacters = 10;
constexpr size_t MenuHelpCharacters = 50;
extern std::string MenuText[MenuCount + 1][MenuEntries + 1];  // MenuTextCharacters, from 1
extern std::string MenuHelp[MenuCount + 1][MenuEntries + 1];  // MenuHelpCharacters, from 1

// The menu files store each character as three bytes; this digit of each stored byte's
// three-digit decimal code carries the text (0 = hundreds, 1 = tens, 2 = units).
constexpr int MenuCarrierDigit = 2;
std::string DecodeMenuField(const std::string& stored);
std::string EncodeMenuField(const std::string& text, int characters);

// Reads WorkingDir + "MENUBAR1.QDX" (titles and entries) and "MENUBAR2.QDX" (status texts).
void LoadMenuBar();
// The same from the two files' bytes.
void LoadMenuBarFrom(const std::vector<uint8_t>& texts, const std::vector<uint8_t>& helps);
void RunMenuBar();
