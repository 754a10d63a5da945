// Video memory shared by both backends: the text screen, the graphics pages, the palette and
// the pixel rules of the primitives. The backends only present what lies here.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/pc/textfont.h"
#include "platform/pc/video.h"

namespace {

// The default 16-colour palette in 6-bit intensities, as every mode change loads it.
constexpr std::array<std::array<uint8_t, 3>, 16> DefaultPalette = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// SetScreenMode sets these four together. Outside text mode the drawing code relies on page 0
// holding exactly Width * Height bytes, so none of them may change alone.
int Mode = 0;
int Width = 640;
int Height = 400;
int ColourMask = 15;
// One byte per pixel, a palette index, row after row. Pages the current mode lacks are empty
// vectors.
std::array<std::vector<uint8_t>, VideoPages> Pages;
std::array<std::array<uint8_t, 3>, 256> Palette{};
uint64_t Generation = 1;

// Text screen: character and attribute per cell.
std::array<uint8_t, TextColumns * TextRows> TextChars{};
std::array<uint8_t, TextColumns * TextRows> TextAttributes{};
int CursorColumn = 0;
int CursorRow = 0;
uint8_t Attribute = 0x07;

// Reused by each RenderVisibleScreen call, so the pointer it returns holds that picture only until
// the next call.
std::vector<uint32_t> Rendered;

// Entries 16 to 255 turn black, so in mode 13 those colours stay invisible until SetPaletteEntry
// fills them.
void LoadDefaultPalette() {
  for (auto& entry : Palette) entry = {0, 0, 0};
  for (int i = 0; i < 16; ++i) Palette[i] = DefaultPalette[i];
}

void Changed() {
  ++Generation;
}

// Coordinates are 16-bit on the original hardware; clamping keeps a wild value from making a
// line billions of pixels long.
int ClampCoordinate(float value) {
  // NaN passes through std::clamp unchanged, and converting it to int is undefined, so it is
  // caught first.
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(static_cast<double>(value), -32768.0, 32767.0);
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  return static_cast<int>(std::nearbyint(clamped));
}

// Colours wrap instead of saturating: with the mask 15, 17 becomes 1 and -1 becomes 15.
int ColourOf(float colour) {
  return ClampCoordinate(colour) & ColourMask;
}

// Clips pixel by pixel and leaves Changed to the caller, so a whole line counts as one change.
inline void Plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= Width || y >= Height || Mode == 0) return;
  Pages[0][static_cast<size_t>(y) * Width + x] = static_cast<uint8_t>(colour);
}

void ScrollText() {
  // The two ranges overlap by all but one row, which memmove allows and memcpy does not.
  std::memmove(TextChars.data(), TextChars.data() + TextColumns, TextColumns * (TextRows - 1));
  std::memmove(TextAttributes.data(), TextAttributes.data() + TextColumns,
               TextColumns * (TextRows - 1));
  std::fill_n(TextChars.begin() + TextColumns * (TextRows - 1), TextColumns, ' ');
  // The fresh row takes the current colours, not those of the row that moved up.
  std::fill_n(TextAttributes.begin() + TextColumns * (TextRows - 1), TextColumns, Attribute);
}

void NewTextLine() {
  CursorColumn = 0;
  if (++CursorRow >= TextRows) {
    ScrollText();
    CursorRow = TextRows - 1;
  }
}

uint32_t Rgb(int index) {
  const auto& e = Palette[index & 255];
  // Scales 0..63 to 0..255: 21 gives 85, 42 gives 170, 63 gives 255.
  auto eight = [](uint8_t six) { return static_cast<uint32_t>((six & 63) * 255 / 63); };
  return (eight(e[0]) << 16) | (eight(e[1]) << 8) | eight(e[2]);
}

// Defined below the state it fills, since objects within one source file are initialised in order
// of definition.
struct Startup {
  Startup() { SetScreenMode(0); }
} StartInTextMode;

}  // namespace

void SetScreenMode(int mode) {
  Mode = mode;
  switch (mode) {
    case 7:
      Width = 320, Height = 200, ColourMask = 15;
      break;
    case 12:
      Width = 640, Height = 480, ColourMask = 15;
      break;
    case 13:
      Width = 320, Height = 200, ColourMask = 255;
      break;
    default:
      Mode = 0, Width = 640, Height = 400, ColourMask = 15;
      break;
  }
  const int pages = Mode == 7 ? VideoPages : 1;
  // Every page is zeroed, even when the mode set is the one already active.
  for (int p = 0; p < VideoPages; ++p) {
    Pages[p].assign(p < pages ? static_cast<size_t>(Width) * Height : 0, 0);
  }
  LoadDefaultPalette();
  // Needs the text colours only; a mode change leaves Attribute as SetTextColour last set it.
  if (Mode == 0) ClearTextScreen();
  Changed();
}

int ScreenMode() {
  return Mode;
}
int ScreenWidth() {
  return Width;
}
int ScreenHeight() {
  return Height;
}

void SetTextColour(int foreground, int background) {
  // A background above 7 loses its high bit: foreground 14 on background 9 is stored as 0x1E,
  // background 1.
  Attribute = static_cast<uint8_t>(((background & 7) << 4) | (foreground & 15));
}

void ClearTextScreen() {
  TextChars.fill(' ');
  TextAttributes.fill(Attribute);
  CursorColumn = CursorRow = 0;
  Changed();
}

void PrintText(std::string_view text) {
  for (const char ch : text) {
    if (ch == '\n') {
      NewTextLine();
      continue;
    }
    // The wrap waits for the next character. After exactly 80 characters the cursor rests at
    // column 80, so a following newline leaves no blank row and the last cell can be filled
    // without scrolling.
    if (CursorColumn >= TextColumns) NewTextLine();
    const int cell = CursorRow * TextColumns + CursorColumn;
    TextChars[cell] = static_cast<uint8_t>(ch);
    TextAttributes[cell] = Attribute;
    ++CursorColumn;
  }
  Changed();
}

void PrintLine(std::string_view text) {
  PrintText(text);
  NewTextLine();
  Changed();
}

int TextCursorRow() {
  return CursorRow;
}
int TextCursorColumn() {
  return CursorColumn;
}
uint8_t TextCharAt(int column, int row) {
  if (column < 0 || row < 0 || column >= TextColumns || row >= TextRows) return 0;
  return TextChars[row * TextColumns + column];
}
uint8_t TextAttributeAt(int column, int row) {
  if (column < 0 || row < 0 || column >= TextColumns || row >= TextRows) return 0;
  return TextAttributes[row * TextColumns + column];
}

int RoundToPixel(float value) {
  return ClampCoordinate(value);
}

void Line(float x1, float y1, float x2, float y2, float colour, uint16_t pattern) {
  int ax = ClampCoordinate(x1), ay = ClampCoordinate(y1);
  int bx = ClampCoordinate(x2), by = ClampCoordinate(y2);
  const int c = ColourOf(colour);
  // A line is drawn from its left end; a vertical one from its top.
  if (ax > bx || (ax == bx && ay > by)) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  // Bresenham's algorithm with one error term for both axes. From (0, 0) to (4, 2), err starts at
  // 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
  const int dx = bx - ax;
  const int dy = std::abs(by - ay);
  const int sy = by >= ay ? 1 : -1;
  int err = dx - dy;
  int x = ax, y = ay;
  for (unsigned i = 0;; ++i) {
    // The pattern is read from its top bit and repeats after 16 pixels. Clipped pixels advance it
    // too, so the dashes do not shift at the screen's edge.
    if (pattern & (0x8000u >> (i & 15))) Plot(x, y, c);
    // Tested after plotting, so the end point is included and a line of zero length still draws
    // one pixel.
    if (x == bx && y == by) break;
    // Both tests below must see the same value; when both hold, the step is diagonal.
    const int e2 = 2 * err;
    if (e2 > -dy) err -= dy, ++x;
    if (e2 < dx) err += dx, y += sy;
  }
  Changed();
}

void Box(float x1, float y1, float x2, float y2, float colour, uint16_t pattern) {
  Line(x1, y1, x2, y1, colour, pattern);
  Line(x1, y2, x2, y2, colour, pattern);
  Line(x1, y1, x1, y2, colour, pattern);
  Line(x2, y1, x2, y2, colour, pattern);
}

void FilledBox(float x1, float y1, float x2, float y2, float colour) {
  int ax = ClampCoordinate(x1), ay = ClampCoordinate(y1);
  int bx = ClampCoordinate(x2), by = ClampCoordinate(y2);
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  ax = std::max(ax, 0), ay = std::max(ay, 0);
  bx = std::min(bx, Width - 1), by = std::min(by, Height - 1);
  // A box wholly outside ends up inverted by the clipping: x from 330 to 340 on a 320-pixel screen
  // becomes 330 to 319.
  if (Mode == 0 || ax > bx || ay > by) return;
  const auto c = static_cast<uint8_t>(ColourOf(colour));
  for (int y = ay; y <= by; ++y) {
    std::fill_n(Pages[0].begin() + static_cast<ptrdiff_t>(y) * Width + ax, bx - ax + 1, c);
  }
  Changed();
}

void Point(float x, float y, float colour) {
  Plot(ClampCoordinate(x), ClampCoordinate(y), ColourOf(colour));
  Changed();
}

void ClearScreen() {
  if (Mode == 0) {
    ClearTextScreen();
    return;
  }
  // Only the visible page is cleared; pages 1 and 2 keep their pictures.
  std::fill(Pages[0].begin(), Pages[0].end(), 0);
  Changed();
}

void CopyPage(int source, int destination) {
  if (source < 0 || destination < 0 || source >= VideoPages || destination >= VideoPages) return;
  // Outside mode 7, page 0 has pixels and the others are empty, so this also stops a copy from
  // emptying the visible page.
  if (Pages[source].size() != Pages[destination].size() || source == destination) return;
  Pages[destination] = Pages[source];
  if (destination == 0) Changed();
}

void SetPaletteEntry(int index, int32_t value) {
  if (index < 0 || index > 255) return;
  // Red sits in the lowest byte: 5439 = 63 + 256 * 21 gives red 63, green 21, blue 0. Pixels
  // already drawn change colour too, as they are looked up at rendering.
  Palette[index] = {static_cast<uint8_t>(value & 63), static_cast<uint8_t>((value >> 8) & 63),
                    static_cast<uint8_t>((value >> 16) & 63)};
  Changed();
}

int PagePixel(int page, int x, int y) {
  if (page < 0 || page >= VideoPages || Mode == 0) return -1;
  if (x < 0 || y < 0 || x >= Width || y >= Height || Pages[page].empty()) return -1;
  return Pages[page][static_cast<size_t>(y) * Width + x];
}

uint32_t PaletteColour(int index) {
  return Rgb(index);
}

const uint32_t* RenderVisibleScreen(int& width, int& height) {
  width = Width;
  height = Height;
  Rendered.resize(static_cast<size_t>(Width) * Height);
  if (Mode != 0) {
    for (size_t i = 0; i < Rendered.size(); ++i) Rendered[i] = Rgb(Pages[0][i]);
    return Rendered.data();
  }
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      const uint8_t ch = TextChars[row * TextColumns + column];
      const uint8_t attribute = TextAttributes[row * TextColumns + column];
      const uint32_t fg = Rgb(attribute & 15), bg = Rgb((attribute >> 4) & 7);
      for (int gy = 0; gy < 16; ++gy) {
        const uint8_t bits = TextModeFont[ch][gy];
        // Glyph row gy of a cell lies at pixel row row * 16 + gy; 80 cells of 8 pixels fill the
        // 640-pixel width exactly.
        uint32_t* out = &Rendered[static_cast<size_t>(row * 16 + gy) * Width + column * 8];
        for (int gx = 0; gx < 8; ++gx) out[gx] = (bits & (0x80 >> gx)) ? fg : bg;
      }
    }
  }
  return Rendered.data();
}

// It may also grow when no pixel differs, as after a point drawn off the screen.
uint64_t ScreenGeneration() {
  return Generation;
}
