// The font file, text drawing, the symbol entry field and the font generator.
#include "ui/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/pc/textfont.h"
#include "platform/pc/video.h"
#include "support/testing.h"

namespace {

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(7);
    WorkingDir = std::string(QUINTRIX_GAME_DIR);
    LoadFont();
  }
  void TearDown() override { WorkingDir.clear(); }
};

// The pixels of colour `colour` inside the rectangle, and whether any lies outside it.
struct Extent {
  int left = 1000, right = -1, top = 1000, bottom = -1;
};
Extent LitExtent(int colour) {
  Extent e;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (PagePixel(0, x, y) != colour) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

Bytes NumberedFont(size_t length) {
  // Every word is its own index + 1, so a misplaced row shows which record it came from.
  Bytes bytes(length, 0);
  for (size_t i = 0; i + 1 < length; i += 2) PutInt16(bytes, i, static_cast<int16_t>(i / 2 + 1));
  if (length % 2) bytes[length - 1] = 0x5A;
  return bytes;
}

TEST_F(Text, FontFileRecordsFillTheTableInOrder) {
  const std::string dir = TemporaryDirectory();
  ASSERT_TRUE(WriteFileAtomic(dir + "QUINTRIX.FNT", NumberedFont(1536)));
  WorkingDir = dir;
  LoadFont();
  // Record 6c + r holds row r of character c.
  EXPECT_EQ(FontTable[0][1], 1);
  EXPECT_EQ(FontTable[0][6], 6);
  EXPECT_EQ(FontTable[65][1], 6 * 65 + 1);
  EXPECT_EQ(FontTable[127][6], 768);
}

TEST_F(Text, ShortLongAndMissingFontFiles) {
  const std::string dir = TemporaryDirectory();
  WorkingDir = dir;

  // 13 bytes: character 0 complete, the odd byte is row 1 of character 1's low half.
  ASSERT_TRUE(WriteFileAtomic(dir + "QUINTRIX.FNT", NumberedFont(13)));
  LoadFont();
  EXPECT_EQ(FontTable[0][6], 6);
  EXPECT_EQ(FontTable[1][1], 0x5A);
  EXPECT_EQ(FontTable[1][2], 0);
  EXPECT_EQ(FontTable[127][6], 0);

  // A longer file: only its first 1,536 bytes count.
  Bytes longer = NumberedFont(1536);
  longer.resize(4000, 0xFF);
  ASSERT_TRUE(WriteFileAtomic(dir + "QUINTRIX.FNT", longer));
  LoadFont();
  EXPECT_EQ(FontTable[127][6], 768);

  // A missing file leaves a blank font and is not created as an empty one.
  ASSERT_TRUE(DeleteFile(dir + "QUINTRIX.FNT"));
  LoadFont();
  for (const auto& character : FontTable)
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(character[r], 0);
  EXPECT_FALSE(FileExists(dir + "QUINTRIX.FNT"));
}

TEST_F(Text, RowWordsAreSevenPixelsFromBitFifteen) {
  FontTable[1][1] = static_cast<int16_t>(0xFE00);  // all seven drawn pixels
  FontTable[1][2] = 0x01FF;                        // only bits that are never drawn
  FontTable[1][3] = static_cast<int16_t>(0x8000);  // the leftmost pixel alone
  FontTable[1][4] = 0x0200;                        // the seventh pixel alone
  FontTable[1][5] = FontTable[1][6] = 0;
  FillScreen(4);
  DrawText(10, 20, 15, "\x01");
  for (int x = 8; x <= 18; ++x) {
    EXPECT_EQ(PagePixel(0, x, 20), x >= 10 && x <= 16 ? 15 : 4) << x;
    EXPECT_EQ(PagePixel(0, x, 21), 4) << x;
    EXPECT_EQ(PagePixel(0, x, 22), x == 10 ? 15 : 4) << x;
    EXPECT_EQ(PagePixel(0, x, 23), x == 16 ? 15 : 4) << x;
  }
}

TEST_F(Text, NeighboursShareTheSeventhColumn) {
  for (int r = 1; r <= 6; ++r) FontTable[2][r] = FontTable[3][r] = 0;
  FontTable[2][1] = 0x0200;                        // left one: seventh column
  FontTable[3][1] = static_cast<int16_t>(0x8000);  // right one: first column
  DrawText(0.4f, 0, 9, "\x02\x03");                // reals round like every coordinate
  for (int x = 0; x < 13; ++x) EXPECT_EQ(PagePixel(0, x, 0), x == 6 ? 9 : 0) << x;
}

TEST_F(Text, OkStaysInsideItsThirteenColumns) {
  DrawText(153, 129, 15, "OK");
  const Extent e = LitExtent(15);
  EXPECT_GE(e.left, 153);
  EXPECT_LE(e.right, 165);
  EXPECT_GE(e.top, 129);
  EXPECT_LE(e.bottom, 134);
  EXPECT_EQ(e.left, 153);  // the O really starts at the given pixel
}

TEST_F(Text, NothingButTheGlyphsIsDrawn) {
  FillScreen(4);
  DrawText(50, 50, 15, "");
  EXPECT_EQ(LitExtent(4).left, 0);
  EXPECT_EQ(LitExtent(15).right, -1);

  // No background: the fill shows through the O's hole.
  DrawText(50, 50, 15, "O");
  EXPECT_EQ(PagePixel(0, 52, 52), 4);

  // Codes above 127 have no glyph: blank, but they still take their place.
  FillScreen(0);
  DrawText(50, 60, 15,
           "\x80\xff"
           "A");
  DrawText(50, 70, 15, "  A");
  for (int y = 60; y < 66; ++y)
    for (int x = 50; x < 70; ++x) EXPECT_EQ(PagePixel(0, x, y), PagePixel(0, x, y + 10)) << x;

  // Off the screen's edge the text is clipped, not wrapped.
  DrawText(316, 198, 12, "MM");
  EXPECT_EQ(PagePixel(0, 316, 198), 12);
  EXPECT_EQ(LitExtent(12).left, 316);
}

TEST_F(Text, TheGameFontIsComplete) {
  // Every printable character has a picture; none lights the undrawn bits; only the underscore
  // reaches into its neighbour, so letters never run together.
  for (int c = 33; c <= 126; ++c) {
    bool lit = false;
    for (int r = 1; r <= 6; ++r) {
      const auto row = static_cast<uint16_t>(FontTable[c][r]);
      lit = lit || row != 0;
      EXPECT_EQ(row & 0x01FF, 0) << c;
      EXPECT_TRUE(c == '_' || (row & 0x0200) == 0) << static_cast<char>(c);
    }
    EXPECT_TRUE(lit) << static_cast<char>(c);
  }
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(FontTable[' '][r], 0);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(FontTable[0][r], 0);
}

std::string Typed;

void TypeOneCharacter() {
  Typed = InputText(100, 100, 15, 1);
}

TEST_F(Text, SymbolEntryKeys) {
  struct Case {
    const char* script;
    const char* result;
  } cases[] = {
      {"key ENTER\n", ""},
      {"key A\nkey B\nkey ENTER\n", "A"},
      {"key A\nkey BACKSPACE\nkey B\nkey ENTER\n", "B"},
      {"key BACKSPACE\nkey BACKSPACE\nkey ENTER\n", ""},
      {"key ESC\nkey TAB\nkey LEFT\nkey UP\nkey DEL\nkey F1\nkey Z\nkey ENTER\n", "Z"},
      {"key SPACE\nkey ENTER\n", " "},
      {"key ~\nkey ENTER\n", "~"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunWithScript(c.script, TypeOneCharacter), 0) << c.script;
    EXPECT_EQ(Typed, c.result) << c.script;
  }
}

TEST_F(Text, SymbolEntryShowsTheFieldAndWaitsForEnter) {
  FillScreen(4);
  // Without Enter the field never returns: the script runs out while it waits.
  EXPECT_EQ(RunWithScript("key X\nwait 1\n", TypeOneCharacter), 3);
  // The field is cleared to black over 6 x maxLength + 1 columns and shows the typed X.
  EXPECT_EQ(PagePixel(0, 99, 100), 4);
  EXPECT_EQ(PagePixel(0, 107, 105), 4);
  EXPECT_EQ(PagePixel(0, 106, 105), 0);
  EXPECT_EQ(PagePixel(0, 100, 100), 15);  // the X's top-left corner
  EXPECT_EQ(PagePixel(0, 102, 100), 0);

  // Typing more than fits is ignored; backspace clears the field again.
  EXPECT_EQ(RunWithScript("key X\nkey BACKSPACE\nwait 1\n", TypeOneCharacter), 3);
  for (int y = 100; y <= 105; ++y)
    for (int x = 100; x <= 106; ++x) EXPECT_EQ(PagePixel(0, x, y), 0) << x << "," << y;
}

// The generator must refuse a broken picture and say where it is broken.
struct GeneratorRun {
  int status;
  std::string message;
  std::string dir;
};
GeneratorRun RunFontGenerator(const std::string& source) {
  const std::string dir = TemporaryDirectory();
  std::ofstream(dir + "font.txt") << source;
  const std::string command = std::string(QUINTRIX_GAME_DIR) + "../tools/fontgen " + dir +
                              "font.txt " + dir + "OUT.FNT 2>&1";
  GeneratorRun run{0, "", dir};
  run.status = RunCommand(command, &run.message);
  return run;
}

std::string Glyph(const std::string& header, const std::string& row = ".......") {
  std::string text = header + "\n";
  for (int r = 0; r < 6; ++r) text += row + "\n";
  return text;
}

TEST(FontGenerator, ReadsRangesAndRejectsBrokenSources) {
  const std::string complete =
      Glyph("char 0-64") + Glyph("char 65 A", "#.....#") + Glyph("char 66-127");
  const GeneratorRun good = RunFontGenerator("; comment\n\n" + complete);
  ASSERT_EQ(good.status, 0) << good.message;
  const Bytes font = ReadFileBytes(good.dir + "OUT.FNT").value_or(Bytes{});
  ASSERT_EQ(font.size(), 1536u);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(GetUint16(font, 12 * 65 + 2 * r), 0x8200) << r;
  EXPECT_EQ(GetUint16(font, 12 * 64), 0);

  struct Case {
    std::string source;
    std::string message;
  } cases[] = {
      {complete + Glyph("char 65"), "font.txt:22: character 65 is already drawn at line 8"},
      {Glyph("char 0-64") + Glyph("char 66-127"), "character 65 is not drawn"},
      {Glyph("char 0-127", "#.#.#."), "font.txt:2: a glyph row is seven pixels"},
      {Glyph("char 0-127", "#.#.#.x"), "font.txt:2: a glyph row"},
      {Glyph("char 0-127").substr(0, 35), "font.txt:4: glyph ends after 3 rows"},
      {Glyph("char 0-128"), "font.txt:1: character range"},
      {Glyph("char 5-2"), "font.txt:1: character range"},
      {Glyph("char x"), "font.txt:1: character code"},
      {Glyph("char 0-64") + Glyph("char 65 B"), "font.txt:8: label \"B\""},
      {"glyph 65\n", "font.txt:1: expected \"char CODE"},
  };
  for (const auto& c : cases) {
    const GeneratorRun run = RunFontGenerator(c.source);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_NE(run.message.find(c.message), std::string::npos) << run.message;
  }
}

// The boot screen's frames are double lines, as code page 437 draws them: two strokes where a
// single line has one. A console font that draws them with single lines is refused.
TEST(TextScreenFont, DrawsDoubleLinesAndRefusesAFontThatFakesThem) {
  // Horizontal strokes: full rows; vertical strokes: runs of set pixels in the middle row.
  auto strokes = [](int c, bool horizontal) {
    int n = 0;
    for (int i = 0; i < (horizontal ? 16 : 8); ++i) {
      if (horizontal)
        n += TextModeFont[c][i] == 0xFF;
      else
        n +=
            (TextModeFont[c][8] >> (7 - i) & 1) && (i == 0 || !(TextModeFont[c][8] >> (8 - i) & 1));
    }
    return n;
  };
  EXPECT_EQ(strokes(0xC4, true), 1);
  EXPECT_EQ(strokes(0xCD, true), 2);
  EXPECT_EQ(strokes(0xB3, false), 1);
  EXPECT_EQ(strokes(0xBA, false), 2);
  const int corners[][2] = {{0xC9, 0xDA}, {0xBB, 0xBF}, {0xC8, 0xC0}, {0xBC, 0xD9}};
  for (const auto& [twice, once] : corners)
    EXPECT_FALSE(std::equal(TextModeFont[twice], TextModeFont[twice] + 16, TextModeFont[once]))
        << twice;

  const std::string dir = TemporaryDirectory();
  const std::string command = std::string(QUINTRIX_GAME_DIR) +
                              "../tools/psf2cpp /usr/share/consolefonts/Uni2-VGA16.psf.gz " + dir +
                              "font.cpp 32-126,186-188,200,201,205 2>&1";
  std::string message;
  EXPECT_NE(RunCommand(command, &message), 0);
  EXPECT_NE(message.find("draws character 201 (U+2554) as 213 (U+2552)"), std::string::npos)
      << message;
  EXPECT_FALSE(FileExists(dir + "font.cpp"));
}

}  // namespace
