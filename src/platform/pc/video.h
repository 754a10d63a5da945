// The display: the 80 x 25 text screen and the graphics modes with their video pages.
//
// Mode numbers are the game's own: 0 text, 7 (320 x 200, 16 colours, pages 0 to 2),
// 12 (640 x 480, 16 colours) and 13 (320 x 200, 256 colours). Every mode change loads the
// default 16-colour palette. All drawing goes to page 0, the visible page.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int VideoPages = 3;

void SetScreenMode(int mode);
int ScreenMode();
int ScreenWidth();  // pixels of the current graphics mode (text mode: 640, as presented)
int ScreenHeight();

// Text mode: printing at the cursor in the current colours, wrapping at column 80 and
// scrolling at line 25. Bytes are code page 437; "\n" ends the line.
void SetTextColour(int foreground, int background);
void ClearTextScreen();
void PrintText(std::string_view text);
void PrintLine(std::string_view text = {});
int TextCursorRow();     // 0-based
int TextCursorColumn();  // 0-based
uint8_t TextCharAt(int column, int row);
uint8_t TextAttributeAt(int column, int row);  // background * 16 + foreground

// Graphics primitives. Reals are rounded to the nearest integer, halves to the even
// neighbour; end points are inclusive; what falls outside the screen is clipped.
int RoundToPixel(float value);
void Line(float x1, float y1, float x2, float y2, float colour, uint16_t pattern = 0xFFFF);
// The outline is four lines, each starting afresh with the pattern's first bit.
void Box(float x1, float y1, float x2, float y2, float colour, uint16_t pattern = 0xFFFF);
void FilledBox(float x1, float y1, float x2, float y2, float colour);
void Point(float x, float y, float colour);
void ClearScreen();
void CopyPage(int source, int destination);

// Palette entry as the display takes it: red + 256 x green + 65536 x blue, 6 bits each.
void SetPaletteEntry(int index, int32_t value);

// Read back what is on a page (tests, screenshots, presentation). Outside the screen: -1.
int PagePixel(int page, int x, int y);
// 0x00RRGGBB of a palette entry, 8 bits per channel.
uint32_t PaletteColour(int index);
// The visible screen as 0x00RRGGBB pixels at the mode's own resolution (text mode 640 x 400).
// Returns width and height through the arguments.
const uint32_t* RenderVisibleScreen(int& width, int& height);
// Grows whenever the visible screen changes, so presenters redraw only when needed.
uint64_t ScreenGeneration();
