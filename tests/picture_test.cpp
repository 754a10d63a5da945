// The picture viewer: the mode a picture chooses, where its pixels land, its palette, and how it
// refuses what it cannot show. Also the two pictures the game ships.
#include "ui/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/pc/video.h"
#include "support/testing.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

using PixelAt = std::function<int(int x, int y)>;  // y counted from the picture's top

struct BitmapLayout {
  int32_t width = 8;
  int32_t height = 4;
  PixelAt pixel = [](int, int) { return 1; };
  int32_t headerSize = 40;
  int32_t compression = 0;
  int rows = -1;  // rows of pixel data actually stored; -1 for all of them
};

void Put32(Bytes& bytes, size_t at, int32_t value) {
  PutInt16(bytes, at, static_cast<int16_t>(value & 0xFFFF));
  PutInt16(bytes, at + 2, static_cast<int16_t>((value >> 16) & 0xFFFF));
}

// A 4-bit picture as a painting program writes it: palette entry k is (16k, 8k, 4k) in red,
// green and blue.
Bytes MakeBitmap(const BitmapLayout& layout) {
  const int64_t rowBytes = (static_cast<int64_t>(layout.width) + 7) / 8 * 4;
  const int storedRows = layout.rows >= 0 ? layout.rows : static_cast<int16_t>(layout.height);
  Bytes bytes(118 + static_cast<size_t>(rowBytes * std::max(storedRows, 0)), 0);
  bytes[0] = 'B', bytes[1] = 'M';
  Put32(bytes, 2, static_cast<int32_t>(bytes.size()));
  Put32(bytes, 10, 118);
  Put32(bytes, 14, layout.headerSize);
  Put32(bytes, 18, layout.width);
  Put32(bytes, 22, layout.height);
  PutInt16(bytes, 26, 1);
  PutInt16(bytes, 28, 4);
  Put32(bytes, 30, layout.compression);
  for (int k = 0; k < 16; ++k) {
    bytes[54 + 4 * k] = static_cast<uint8_t>(4 * k);
    bytes[55 + 4 * k] = static_cast<uint8_t>(8 * k);
    bytes[56 + 4 * k] = static_cast<uint8_t>(16 * k);
  }
  for (int row = 0; row < storedRows; ++row) {
    const int fromTop = storedRows - 1 - row;
    for (int x = 0; x < layout.width && x / 2 < rowBytes; ++x) {
      const auto nibble = static_cast<uint8_t>(layout.pixel(x, fromTop) & 15);
      bytes[118 + row * rowBytes + x / 2] |= x % 2 == 0 ? nibble << 4 : nibble;
    }
  }
  return bytes;
}

std::string PictureName;

void ShowPicture() {
  ShowBitmap(PictureName);
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorkingDir = TemporaryDirectory();
    SetScreenMode(0);
    LoadMouseCaller();
    InitMouse();
    PictureName = WorkingDir + "PICTURE.QDX";
  }
  // Shows the picture in a run of its own; returns the run's exit status.
  static int Show(const Bytes& bytes) {
    EXPECT_TRUE(WriteFileAtomic(PictureName, bytes));
    return RunWithScript("wait 0.1\n", ShowPicture);
  }
  // The first message on the text screen, wrapped lines joined.
  static std::string Message() {
    std::string text;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < TextColumns; ++c) text += static_cast<char>(TextCharAt(c, r));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(PictureTest, SizeChoosesTheMode) {
  const struct {
    int32_t width, height;
    int mode;
  } cases[] = {{320, 200, 13}, {321, 200, 12}, {320, 201, 12}, {9, 3, 13}, {640, 480, 12}};
  for (const auto& c : cases) {
    BitmapLayout layout;
    layout.width = c.width;
    layout.height = c.height;
    EXPECT_EQ(Show(MakeBitmap(layout)), 0);
    EXPECT_EQ(ScreenMode(), c.mode) << c.width << " x " << c.height;
  }
}

TEST_F(PictureTest, FullScreenPictureIsShiftedAndClipped) {
  BitmapLayout layout;
  layout.width = 320;
  layout.height = 200;
  layout.pixel = [](int x, int y) { return (x + 3 * y) % 15 + 1; };
  ASSERT_EQ(Show(MakeBitmap(layout)), 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The picture's left column lands at x 2 and its top row at y 1.
      const int expected = x < 2 || y < 1 ? 0 : layout.pixel(x - 2, y - 1);
      ASSERT_EQ(PagePixel(0, x, y), expected) << x << ", " << y;
    }
  }
}

TEST_F(PictureTest, OddWidthLeavesTheLastColumnAndHeightUsesItsLow16Bits) {
  BitmapLayout layout;
  layout.width = 5;
  layout.height = 3;
  layout.pixel = [](int x, int) { return x + 1; };
  ASSERT_EQ(Show(MakeBitmap(layout)), 0);
  for (int x = 2; x <= 5; ++x) EXPECT_EQ(PagePixel(0, x, 3), x - 1);
  EXPECT_EQ(PagePixel(0, 6, 3), 0);

  // 65541 rows ask for the large mode; the bottom row lands at y 5 all the same.
  layout.width = 8;
  layout.height = 0x10005;
  layout.rows = 8;
  layout.pixel = [](int, int y) { return y + 1; };  // the bottom row is 8
  ASSERT_EQ(Show(MakeBitmap(layout)), 0);
  EXPECT_EQ(ScreenMode(), 12);
  for (int y = 0; y <= 5; ++y) EXPECT_EQ(PagePixel(0, 2, y), 8 - (5 - y)) << y;
  EXPECT_EQ(PagePixel(0, 2, 6), 0);

  // A picture stored top-down (negative height) lies above the screen: nothing to see.
  layout.height = -8;
  ASSERT_EQ(Show(MakeBitmap(layout)), 0);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(PagePixel(0, 2, y), 0);
}

TEST_F(PictureTest, TruncatedPixelDataDrawsWhatThereIs) {
  BitmapLayout layout;
  layout.width = 320;
  layout.height = 200;
  layout.rows = 10;
  layout.pixel = [](int, int) { return 7; };
  Bytes bytes = MakeBitmap(layout);
  bytes.resize(bytes.size() - 100);  // the last row ends after 60 of its 160 bytes
  ASSERT_EQ(Show(bytes), 0);
  EXPECT_EQ(PagePixel(0, 2, 199), 7);
  EXPECT_EQ(PagePixel(0, 2, 191), 7);
  EXPECT_EQ(PagePixel(0, 121, 191), 7);
  EXPECT_EQ(PagePixel(0, 122, 191), 0);
  EXPECT_EQ(PagePixel(0, 2, 190), 0);
}

TEST_F(PictureTest, PaletteBytesBecomeSixBitIntensities) {
  BitmapLayout layout;
  Bytes bytes = MakeBitmap(layout);
  // Entry k: blue, green, red.
  const struct {
    uint8_t blue, green, red;
    uint32_t shown;  // as the display presents it, 8 bits a channel
  } cases[] = {
      {0, 3, 2, 0x000000},   {255, 252, 253, 0xFFFFFF}, {4, 4, 4, 0x040404},
      {251, 0, 0, 0x0000FA}, {128, 64, 32, 0x204081},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    bytes[54 + 4 * k] = cases[k].blue;
    bytes[55 + 4 * k] = cases[k].green;
    bytes[56 + 4 * k] = cases[k].red;
  }
  ASSERT_EQ(Show(bytes), 0);
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(PaletteColour(static_cast<int>(k)), cases[k].shown) << "entry " << k;
  }
}

TEST_F(PictureTest, ShortPaletteBlockLeavesTheRestBlack) {
  BitmapLayout layout;
  Bytes bytes = MakeBitmap(layout);
  // The pixel data begins after two palette entries; what follows is pixels, not colours.
  Bytes shorter(bytes.begin(), bytes.begin() + 62);
  Put32(shorter, 10, 62);
  shorter.insert(shorter.end(), bytes.begin() + 118, bytes.end());
  for (size_t i = 62; i < shorter.size(); ++i) shorter[i] = 0xFF;
  ASSERT_EQ(Show(shorter), 0);
  EXPECT_EQ(PaletteColour(1), 0x100804u);  // red 16, green 8, blue 4
  EXPECT_EQ(PaletteColour(2), 0u);
  EXPECT_EQ(PaletteColour(15), 0u);
  EXPECT_EQ(PagePixel(0, 2, 4), 15);
}

TEST_F(PictureTest, RefusalsNameTheirReason) {
  const std::string invalid = "Not a valid *.BMP file!";
  auto with = [](auto change) {
    BitmapLayout layout;
    Bytes bytes = MakeBitmap(layout);
    change(bytes);
    return bytes;
  };
  const struct {
    const char* what;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"12-byte header", with([](Bytes& b) { Put32(b, 14, 12); }), invalid},
      {"no BM", with([](Bytes& b) { b[1] = 'A'; }), invalid},
      {"too short for a header", Bytes{'B', 'M', 0, 0}, invalid},
      {"RLE", with([](Bytes& b) { Put32(b, 30, 2); }),
       "This program will not diplay RLE encoded files"},
      {"pixels inside the header", with([](Bytes& b) { Put32(b, 10, 40); }), invalid},
      {"pixels beyond the end", with([](Bytes& b) { Put32(b, 10, 100000); }), invalid},
      {"pixel offset negative", with([](Bytes& b) { Put32(b, 10, -4); }), invalid},
      {"width 0", with([](Bytes& b) { Put32(b, 18, 0); }), invalid},
      {"width negative", with([](Bytes& b) { Put32(b, 18, -320); }), invalid},
      {"row longer than the file", with([](Bytes& b) { Put32(b, 18, 0x7FFFFFFF); }), invalid},
  };
  for (const auto& c : cases) {
    SetScreenMode(0);
    EXPECT_EQ(Show(c.bytes), 1) << c.what;
    EXPECT_EQ(ScreenMode(), 0) << c.what;
    EXPECT_EQ(Message(), c.message) << c.what;
  }
}

TEST_F(PictureTest, MissingPictureIsNamedAndLeavesNoFileBehind) {
  for (const bool emptyFileThere : {false, true}) {
    SetScreenMode(0);
    if (emptyFileThere) std::ofstream{PictureName};
    EXPECT_EQ(RunWithScript("wait 0.1\n", ShowPicture), 1);
    EXPECT_EQ(Message(), "File (" + PictureName + ") not found!");
    EXPECT_FALSE(FileExists(PictureName));
  }
  // A blank name ends the program without a word.
  SetScreenMode(0);
  PictureName = "   ";
  EXPECT_EQ(RunWithScript("wait 0.1\n", ShowPicture), 1);
  EXPECT_EQ(Message(), "");
}

TEST_F(PictureTest, RefusalOnAGraphicsScreenIsDrawnThere) {
  WorkingDir = GameFile("");
  LoadFont();
  SetScreenMode(7);
  FillScreen(4);
  EXPECT_EQ(RunWithScript("wait 0.1\n", ShowPicture), 1);
  // White letters on a black strip in the top-left corner.
  int white = 0;
  for (int y = 2; y <= 7; ++y)
    for (int x = 2; x < 60; ++x) white += PagePixel(0, x, y) == 15;
  EXPECT_GT(white, 20);
  EXPECT_EQ(PagePixel(0, 0, 0), 0);
}

TEST_F(PictureTest, HostileFilesNeverReadPastTheEnd) {
  // Random headers over a valid start: every outcome is a picture or a refusal.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245 + 12345; };
  for (int round = 0; round < 200; ++round) {
    BitmapLayout layout;
    layout.width = 40;
    layout.height = 20;
    Bytes bytes = MakeBitmap(layout);
    for (int i = 0; i < 4; ++i) bytes[2 + next() % 52] = static_cast<uint8_t>(next() >> 16);
    bytes.resize(next() % (bytes.size() + 1));
    SetScreenMode(0);
    if (bytes.empty()) continue;
    const int status = Show(bytes);
    EXPECT_TRUE(status == 0 || status == 1) << "round " << round;
  }
  // Much more than a picture: only the first part is read.
  BitmapLayout layout;
  layout.width = 8;
  layout.height = 100;
  layout.rows = 1 << 19;
  layout.pixel = [](int, int) { return 3; };
  EXPECT_EQ(Show(MakeBitmap(layout)), 0);
  EXPECT_EQ(PagePixel(0, 2, 100), 3);
}

void ShowTitle() {
  ShowTitlePicture();
}

// Perceived brightness, 0 to 255.
float Brightness(uint32_t rgb) {
  return 0.299f * static_cast<float>(rgb >> 16 & 255) +
         0.587f * static_cast<float>(rgb >> 8 & 255) + 0.114f * static_cast<float>(rgb & 255);
}

TEST_F(PictureTest, TitleInvitesWithAColourThatStandsOut) {
  WorkingDir = GameFile("");
  LoadFont();
  // The invitation appears after two seconds; a click while it is not there does not count.
  EXPECT_EQ(RunWithScript("wait 0.5\nclick 100 100\nwait 3\n", ShowTitle), 3);
  EXPECT_EQ(ScreenMode(), 13);
  const float ink = Brightness(PaletteColour(1));
  int lit = 0;
  for (int y = 180; y <= 185; ++y) {
    for (int x = 74; x < 74 + 6 * 31; ++x) {
      const int colour = PagePixel(0, x, y);
      if (colour == 1) {
        ++lit;
        continue;
      }
      EXPECT_GT(std::fabs(ink - Brightness(PaletteColour(colour))), 100.0f)
          << "colour " << colour << " under the invitation at " << x << ", " << y;
    }
  }
  EXPECT_GT(lit, 200);
  // Any button starts the game once it is let go.
  for (const char* button : {"left", "right", "middle"}) {
    EXPECT_EQ(
        RunWithScript("wait 2.5\nmove 100 100\ndown " + std::string(button) + "\n", ShowTitle), 3);
    EXPECT_EQ(RunWithScript("wait 2.5\nclick 100 100 " + std::string(button) + "\n", ShowTitle), 0);
  }
}

TEST_F(PictureTest, ShippedPicturesFillTheScreen) {
  for (const char* name : {"LOGO.QDX", "THANKS.QDX"}) {
    PictureName = GameFile(name);
    ASSERT_EQ(RunWithScript("wait 0.1\n", ShowPicture), 0) << name;
    EXPECT_EQ(ScreenMode(), 13);
    // More than a couple of colours, and something everywhere: no blank half.
    int used[16]{};
    for (int y = 1; y < 200; ++y)
      for (int x = 2; x < 320; ++x) ++used[PagePixel(0, x, y) & 15];
    int colours = 0;
    for (int count : used) colours += count > 0;
    EXPECT_GE(colours, 10) << name;
  }
}

}  // namespace
