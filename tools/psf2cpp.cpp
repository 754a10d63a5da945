// Turns a Linux console font (PSF 1 or 2, gzip-compressed, with a Unicode table) into the
// 8 x 16 code page 437 glyph table of the text screen.
//
// usage: psf2cpp FONT.psf.gz OUTPUT.cpp NEEDED
//
// NEEDED lists the code page 437 characters the game prints, as ranges like "32-126,186,201":
// a font that lacks one of them, or draws two of them alike, makes no table.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Code page 437 as Unicode code points.
const uint16_t Cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// "32-126,186" as the set of its numbers; empty when the text is no such list.
std::set<int> ParseNeeded(const std::string& text) {
  std::set<int> needed;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    char* rest = nullptr;
    const long low = std::strtol(part.c_str(), &rest, 0);
    const long high = *rest == '-' ? std::strtol(rest + 1, &rest, 0) : low;
    if (part.empty() || *rest != 0 || low < 0 || high > 255 || low > high) return {};
    for (long c = low; c <= high; ++c) needed.insert(static_cast<int>(c));
    at = end + 1;
  }
  return needed;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t o) {
  return d[o] | d[o + 1] << 8 | d[o + 2] << 16 | static_cast<uint32_t>(d[o + 3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
  const std::set<int> needed = argc == 4 ? ParseNeeded(argv[3]) : std::set<int>{};
  if (needed.empty()) {
    std::fprintf(stderr, "usage: psf2cpp FONT.psf.gz OUTPUT.cpp NEEDED (e.g. 32-126,186)\n");
    return 2;
  }
  gzFile in = gzopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "psf2cpp: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> d;
  uint8_t buf[65536];
  for (int n; (n = gzread(in, buf, sizeof buf)) > 0;) d.insert(d.end(), buf, buf + n);
  gzclose(in);

  size_t glyphs = 0, height = 0, bytesPerGlyph = 0, offset = 0;
  bool unicode = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    glyphs = (d[2] & 1) ? 512 : 256;
    unicode = d[2] & 2;
    height = bytesPerGlyph = d[3];
    offset = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    psf2 = true;
    offset = Le32(d, 8);
    unicode = Le32(d, 12) & 1;
    glyphs = Le32(d, 16);
    bytesPerGlyph = Le32(d, 20);
    height = Le32(d, 24);
    if (Le32(d, 28) != 8) {
      std::fprintf(stderr, "psf2cpp: %s is not 8 pixels wide\n", argv[1]);
      return 1;
    }
  } else {
    std::fprintf(stderr, "psf2cpp: %s is not a PSF font\n", argv[1]);
    return 1;
  }
  if (height != 16 || d.size() < offset + glyphs * bytesPerGlyph) {
    std::fprintf(stderr, "psf2cpp: %s is not an 8 x 16 font\n", argv[1]);
    return 1;
  }
  std::map<uint32_t, size_t> glyphOf;
  if (unicode) {
    size_t p = offset + glyphs * bytesPerGlyph;
    for (size_t g = 0; g < glyphs && p < d.size(); ++g) {
      if (!psf2) {
        for (; p + 1 < d.size(); p += 2) {
          const uint32_t u = d[p] | d[p + 1] << 8;
          if (u == 0xFFFF) {
            p += 2;
            break;
          }
          if (u != 0xFFFE) glyphOf.emplace(u, g);
        }
      } else {
        while (p < d.size() && d[p] != 0xFF) {
          // UTF-8 sequences; 0xFE starts combined sequences that we skip.
          if (d[p] == 0xFE) {
            while (p < d.size() && d[p] != 0xFF) ++p;
            break;
          }
          uint32_t u = d[p];
          int more = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
          u &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
          ++p;
          for (; more > 0 && p < d.size(); --more, ++p) u = u << 6 | (d[p] & 0x3F);
          glyphOf.emplace(u, g);
        }
        ++p;
      }
    }
  }
  // Which glyph draws each character; a font that lacks a character the game prints, or that
  // stands in for it with another's glyph (single lines for double ones), would show the player
  // something else than the game says.
  size_t glyphFor[256];
  bool inFont[256];
  // A glyph's 16 rows as a key of fixed length: GCC 12's optimiser warns of an impossible length
  // (-Wstringop-overread, falsely) when the map compares vectors of bytes instead.
  using GlyphBits = std::array<uint8_t, 16>;
  std::map<GlyphBits, std::vector<int>> drawnBy;  // glyph bits: the characters
  auto bitsOf = [&](size_t g) {
    GlyphBits bits;
    std::copy_n(d.begin() + static_cast<long>(offset + g * bytesPerGlyph), bits.size(),
                bits.begin());
    return bits;
  };
  int missing = 0;
  for (int c = 0; c < 256; ++c) {
    size_t g = static_cast<size_t>(c);
    inFont[c] = true;
    if (unicode) {
      auto it = glyphOf.find(Cp437[c]);
      if (it == glyphOf.end() && c == 0) it = glyphOf.find(0x20);
      if (it == glyphOf.end()) it = glyphOf.find(0xFFFD), ++missing, inFont[c] = false;
      g = it == glyphOf.end() ? 0 : it->second;
    }
    glyphFor[c] = g;
    if (inFont[c]) drawnBy[bitsOf(g)].push_back(c);
  }
  int wrong = 0;
  for (const int c : needed) {
    if (!inFont[c]) {
      std::fprintf(stderr, "psf2cpp: %s lacks character %d (U+%04X)\n", argv[1], c, Cp437[c]);
      ++wrong;
      continue;
    }
    // Blanks are alike by nature (space, no-break space).
    const GlyphBits bits = bitsOf(glyphFor[c]);
    if (bits == GlyphBits{}) continue;
    for (const int other : drawnBy[bits]) {
      if (other == c) continue;
      std::fprintf(stderr, "psf2cpp: %s draws character %d (U+%04X) as %d (U+%04X)\n", argv[1], c,
                   Cp437[c], other, Cp437[other]);
      ++wrong;
      break;
    }
  }
  if (wrong) {
    std::fprintf(stderr, "psf2cpp: %s cannot show every character the game prints\n", argv[1]);
    return 1;
  }
  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "psf2cpp: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated by psf2cpp from %s.\n#include \"platform/pc/textfont.h\"\n\n",
               argv[1]);
  std::fprintf(out, "const uint8_t TextModeFont[256][16] = {\n");
  for (int c = 0; c < 256; ++c) {
    const size_t g = glyphFor[c];
    std::fprintf(out, "  {");
    for (int r = 0; r < 16; ++r)
      std::fprintf(out, "%s0x%02X", r ? "," : "", d[offset + g * bytesPerGlyph + r]);
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n");
  std::fclose(out);
  // The others are never printed; they show the font's replacement glyph.
  if (missing)
    std::fprintf(stderr, "psf2cpp: %d code page 437 characters not in the font\n", missing);
  return 0;
}
