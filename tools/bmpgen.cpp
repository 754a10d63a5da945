// Paints a picture from a small drawing script and writes it as an uncompressed 16-colour
// bitmap with a 40-byte information header, the form the game's picture viewer reads.
//
// usage: bmpgen picture.txt QUINTRIX.FNT OUTPUT
//        bmpgen picture.txt QUINTRIX.FNT OUTPUT.png|OUTPUT.cpp SIZE
//
// The second form writes the whole picture as an RGB PNG of SIZE x SIZE pixels, each the average
// of the picture's pixels it covers: the desktop's icons, drawn once large and made smaller. A
// .cpp output holds the same pixels as the window's icon (platform/sdl/window_icon.h).
//
// Script lines ('#' starts a comment); coordinates are pixels of the screen on which the game
// shows the picture, colours are palette indices 0 to 15, end points are inclusive:
//   size W H                   the picture's size (first; default 320 200)
//   colour K R G B             palette entry K, 8-bit channels
//   clear K                    the whole picture
//   box X1 Y1 X2 Y2 K          filled rectangle
//   frame X1 Y1 X2 Y2 K        rectangle outline
//   line X1 Y1 X2 Y2 K
//   dither X1 Y1 X2 Y2 K1 K2   checkerboard of two colours, K1 where x + y is even
//   disc X Y R K               filled circle
//   ring X Y R T K             circle outline T pixels thick
//   cross X Y R T K            the two diagonals of a square of radius R, T pixels thick
//   text X Y S K TEXT          the game's font, every font pixel S x S
//   clip X1 Y1 X2 Y2           later drawing stays inside this rectangle ("clip" alone: none)
//
// The viewer draws the picture's left column at screen x 2 and its top row at screen y 1, so
// the tool paints a screen and shifts it into the file: the screen's columns 0 and 1 and its
// row 0 keep palette entry 0, and the picture's last two columns and bottom row stay unseen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "platform/host/png.h"

namespace {

std::string SourceName;
int LineNumber = 0;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", SourceName.c_str(), LineNumber, message.c_str());
  std::exit(1);
}

struct Canvas {
  int width = 320, height = 200;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 0);
  uint8_t palette[16][3]{};  // red, green, blue
  int clipLeft = 0, clipTop = 0, clipRight = INT32_MAX, clipBottom = INT32_MAX;

  void Plot(int x, int y, int k) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    if (x < clipLeft || y < clipTop || x > clipRight || y > clipBottom) return;
    pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(k);
  }
  void Fill(int x1, int y1, int x2, int y2, int k) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Plot(x, y, k);
  }
};

uint16_t Glyph[128][6];

void LoadGlyphs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < sizeof Glyph) {
    std::fprintf(stderr, "%s: not a complete font\n", path.c_str());
    std::exit(1);
  }
  for (int c = 0; c < 128; ++c)
    for (int r = 0; r < 6; ++r) {
      const size_t at = 12 * c + 2 * r;
      Glyph[c][r] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                          static_cast<uint8_t>(bytes[at + 1]) << 8);
    }
}

void Line(Canvas& canvas, int x1, int y1, int x2, int y2, int k) {
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int i = 0; i <= steps; ++i) {
    const float t = steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
    canvas.Plot(static_cast<int>(std::lround(x1 + t * (x2 - x1))),
                static_cast<int>(std::lround(y1 + t * (y2 - y1))), k);
  }
}

// Pixels whose centre lies between the two radii around (x, y).
void Annulus(Canvas& canvas, int x, int y, float outer, float inner, int k) {
  const int reach = static_cast<int>(std::ceil(outer));
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (d <= outer && d > inner) canvas.Plot(x + dx, y + dy, k);
    }
}

void Text(Canvas& canvas, int x, int y, int scale, int k, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code >= 128) Fail("character beyond the font");
    for (int r = 0; r < 6; ++r)
      for (int bit = 0; bit < 7; ++bit) {
        if (!(Glyph[code][r] & (0x8000 >> bit))) continue;
        const int left = x + scale * (6 * static_cast<int>(i) + bit);
        canvas.Fill(left, y + scale * r, left + scale - 1, y + scale * r + scale - 1, k);
      }
  }
}

int Colour(std::istringstream& args) {
  int k = -1;
  if (!(args >> k) || k < 0 || k > 15) Fail("expected a colour 0 to 15");
  return k;
}

std::vector<int> Numbers(std::istringstream& args, int count) {
  std::vector<int> values(count);
  for (int& v : values)
    if (!(args >> v)) Fail("expected " + std::to_string(count) + " numbers");
  return values;
}

void Run(Canvas& canvas, const std::string& command, std::istringstream& args) {
  if (command == "size") {
    const auto v = Numbers(args, 2);
    if (v[0] < 1 || v[1] < 1 || v[0] > 2000 || v[1] > 2000) Fail("size out of range");
    canvas.width = v[0], canvas.height = v[1];
    canvas.pixels.assign(static_cast<size_t>(v[0]) * v[1], 0);
  } else if (command == "colour") {
    const int k = Colour(args);
    const auto v = Numbers(args, 3);
    for (int c = 0; c < 3; ++c) {
      if (v[c] < 0 || v[c] > 255) Fail("channel out of range");
      canvas.palette[k][c] = static_cast<uint8_t>(v[c]);
    }
  } else if (command == "clear") {
    const int k = Colour(args);
    canvas.Fill(0, 0, canvas.width - 1, canvas.height - 1, k);
  } else if (command == "box" || command == "frame" || command == "line") {
    const auto v = Numbers(args, 4);
    const int k = Colour(args);
    if (command == "box") {
      canvas.Fill(v[0], v[1], v[2], v[3], k);
    } else if (command == "line") {
      Line(canvas, v[0], v[1], v[2], v[3], k);
    } else {
      Line(canvas, v[0], v[1], v[2], v[1], k);
      Line(canvas, v[0], v[3], v[2], v[3], k);
      Line(canvas, v[0], v[1], v[0], v[3], k);
      Line(canvas, v[2], v[1], v[2], v[3], k);
    }
  } else if (command == "dither") {
    const auto v = Numbers(args, 4);
    const int a = Colour(args), b = Colour(args);
    for (int y = std::min(v[1], v[3]); y <= std::max(v[1], v[3]); ++y)
      for (int x = std::min(v[0], v[2]); x <= std::max(v[0], v[2]); ++x)
        canvas.Plot(x, y, (x + y) % 2 == 0 ? a : b);
  } else if (command == "disc") {
    const auto v = Numbers(args, 3);
    Annulus(canvas, v[0], v[1], static_cast<float>(v[2]) + 0.5f, -1, Colour(args));
  } else if (command == "ring") {
    const auto v = Numbers(args, 4);
    const float outer = static_cast<float>(v[2]) + 0.5f;
    Annulus(canvas, v[0], v[1], outer, outer - static_cast<float>(v[3]), Colour(args));
  } else if (command == "cross") {
    const auto v = Numbers(args, 4);
    const int k = Colour(args);
    const int r = v[2], t = v[3];
    for (int d = 0; d < t; ++d) {
      Line(canvas, v[0] - r + d, v[1] - r, v[0] + r, v[1] + r - d, k);
      Line(canvas, v[0] - r, v[1] - r + d, v[0] + r - d, v[1] + r, k);
      Line(canvas, v[0] + r - d, v[1] - r, v[0] - r, v[1] + r - d, k);
      Line(canvas, v[0] + r, v[1] - r + d, v[0] - r + d, v[1] + r, k);
    }
  } else if (command == "clip") {
    std::string rest;
    std::getline(args >> std::ws, rest);
    if (rest.find_first_not_of(" \t\r") == std::string::npos) {
      canvas.clipLeft = canvas.clipTop = 0;
      canvas.clipRight = canvas.clipBottom = INT32_MAX;
      return;
    }
    std::istringstream corners(rest);
    const auto v = Numbers(corners, 4);
    canvas.clipLeft = std::min(v[0], v[2]), canvas.clipRight = std::max(v[0], v[2]);
    canvas.clipTop = std::min(v[1], v[3]), canvas.clipBottom = std::max(v[1], v[3]);
  } else if (command == "text") {
    const auto v = Numbers(args, 3);
    if (v[2] < 1 || v[2] > 16) Fail("scale out of range");
    const int k = Colour(args);
    std::string text;
    std::getline(args >> std::ws, text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    Text(canvas, v[0], v[1], v[2], k, text);
  } else {
    Fail("unknown command '" + command + "'");
  }
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Bottom row first, two pixels a byte with the left one in the high nibble, rows padded to
// four bytes. Picture pixel (x, y) is what the viewer shows at screen (x + 2, y + 1).
std::vector<uint8_t> Bitmap(const Canvas& canvas) {
  const int w = canvas.width, h = canvas.height;
  const uint32_t rowBytes = static_cast<uint32_t>((w + 7) / 8 * 4);
  const uint32_t dataOffset = 14 + 40 + 16 * 4;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, dataOffset + dataBytes);
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);
  Put32(out, dataBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 16);
  Put32(out, 16);
  for (const auto& entry : canvas.palette) {
    out.push_back(entry[2]);
    out.push_back(entry[1]);
    out.push_back(entry[0]);
    out.push_back(0);
  }
  auto shown = [&](int x, int y) -> uint8_t {
    const int sx = x + 2, sy = y + 1;
    if (sx >= w || sy >= h) return 0;
    return canvas.pixels[static_cast<size_t>(sy) * w + sx];
  };
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < w; ++x) row[x / 2] |= static_cast<uint8_t>(shown(x, y) << (x % 2 ? 0 : 4));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The picture shrunk (or grown) to size x size: each output pixel the mean of the picture's
// pixels it covers (at least the one it starts on, when it grows the picture).
std::vector<uint32_t> Icon(const Canvas& canvas, int size) {
  std::vector<uint32_t> out(static_cast<size_t>(size) * size);
  for (int oy = 0; oy < size; ++oy)
    for (int ox = 0; ox < size; ++ox) {
      const int x1 = ox * canvas.width / size,
                x2 = std::max(x1 + 1, (ox + 1) * canvas.width / size);
      const int y1 = oy * canvas.height / size,
                y2 = std::max(y1 + 1, (oy + 1) * canvas.height / size);
      uint32_t sum[3] = {0, 0, 0}, count = 0;
      for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x, ++count)
          for (int c = 0; c < 3; ++c)
            sum[c] += canvas.palette[canvas.pixels[static_cast<size_t>(y) * canvas.width + x]][c];
      uint32_t rgb = 0;
      for (int c = 0; c < 3; ++c) rgb = rgb << 8 | (sum[c] + count / 2) / count;
      out[static_cast<size_t>(oy) * size + ox] = rgb;
    }
  return out;
}

// The icon as the window's source of it (platform/sdl/window_icon.h), compiled into the game.
std::string IconSource(const std::vector<uint32_t>& pixels, int size) {
  std::string text =
      "// Drawn by bmpgen from " + SourceName +
      ".\n#include \"platform/sdl/window_icon.h\"\n\nstatic_assert(WindowIconSize == " +
      std::to_string(size) +
      ");\nconst uint32_t WindowIconPixels[WindowIconSize * WindowIconSize] = {";
  char word[16];
  for (size_t i = 0; i < pixels.size(); ++i) {
    std::snprintf(word, sizeof word, "%s0x%06X,", i % 8 ? " " : "\n    ", pixels[i]);
    text += word;
  }
  return text + "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool png = argc == 5;
  if (argc != 4 && !png) {
    std::fprintf(stderr,
                 "usage: bmpgen picture.txt QUINTRIX.FNT OUTPUT | bmpgen picture.txt "
                 "QUINTRIX.FNT OUTPUT.png|OUTPUT.cpp SIZE\n");
    return 2;
  }
  SourceName = argv[1];
  LoadGlyphs(argv[2]);
  std::ifstream in(SourceName);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", SourceName.c_str());
    return 1;
  }
  Canvas canvas;
  std::string line;
  while (std::getline(in, line)) {
    ++LineNumber;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream args(line);
    std::string command;
    if (!(args >> command)) continue;
    Run(canvas, command, args);
  }
  if (png) {
    const int size = std::atoi(argv[4]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "bmpgen: icon size %s out of range\n", argv[4]);
      return 2;
    }
    const std::vector<uint32_t> pixels = Icon(canvas, size);
    const std::string output = argv[3];
    if (output.size() > 4 && output.compare(output.size() - 4, 4, ".cpp") == 0) {
      const std::string text = IconSource(pixels, size);
      return WriteFileAtomic(output, Bytes(text.begin(), text.end())) ? 0 : 1;
    }
    return WritePng(output, pixels.data(), size, size) ? 0 : 1;
  }
  return WriteFileAtomic(argv[3], Bitmap(canvas)) ? 0 : 1;
}
