// The options record: its file on a first start, saving, damaged files, and the reset.
#include "settings/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/board.h"
#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "settings/options_file.h"
#include "support/testing.h"
#include "ui/board_view.h"
#include "ui/mouse.h"

namespace {

// The record a first start writes: 12 "X" 9 "O", six songs on, then song 1, human against
// computer, Offensive, IQ 100, density on, dotted lines, player 1 to move, no moves.
const Bytes DefaultBytes = {12, 0, 'X', 9, 0, 'O', 1, 0,   1, 0, 1, 0, 1, 0, 1, 0, 1,
                            0,  1, 0,   0, 0, 2,   0, 100, 0, 1, 0, 1, 0, 1, 0, 0, 0};

class Options : public ::testing::Test {
 protected:
  void SetUp() override { WorkingDir = TemporaryDirectory(); }
  std::string Path() const { return WorkingDir + "OPTIONS.QDX"; }
  Bytes File() const { return ReadFileBytes(Path()).value_or(Bytes{}); }
  // Every working setting away from its default.
  static void ScrambleSettings() {
    Player1Colour = 3;
    Player1Symbol = "a";
    Player2Colour = 4;
    Player2Symbol = "b";
    for (int s = 1; s <= 6; ++s) SongOn[s] = 0;
    CurrentSong = 5;
    PlayerMode = 2;
    Strategy = 0;
    ComputerIQ = 30;
    SpecialDensity = 0;
    GridStyle = 3;
    CurrentPlayer = 2;
    MoveCount = 17;
  }
  static void ExpectDefaultSettings() {
    EXPECT_EQ(Player1Colour, 12);
    EXPECT_EQ(Player1Symbol, "X");
    EXPECT_EQ(Player2Colour, 9);
    EXPECT_EQ(Player2Symbol, "O");
    EXPECT_EQ(SongOn[0], 0);
    for (int s = 1; s <= 6; ++s) {
      EXPECT_EQ(SongOn[s], 1);
    }
    EXPECT_EQ(PlayerMode, 0);
    EXPECT_EQ(Strategy, 2);
    EXPECT_EQ(ComputerIQ, 100);
    EXPECT_EQ(SpecialDensity, 1);
    EXPECT_EQ(GridStyle, 1);
  }
};

TEST_F(Options, FirstStartWritesTheDefaults) {
  for (const bool emptyFile : {false, true}) {
    SetUp();
    if (emptyFile) {
      std::ofstream(Path(), std::ios::binary).close();
    }
    ScrambleSettings();
    LoadOptions();
    EXPECT_EQ(File(), DefaultBytes) << (emptyFile ? "empty file" : "no file");
    ExpectDefaultSettings();
    EXPECT_EQ(CurrentSong, 1);
    EXPECT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(MoveCount, 0);
  }
}

TEST_F(Options, SavedSettingsComeBack) {
  ScrambleSettings();
  Player1Colour = 10.6f;  // colours are whole numbers in the file
  SongOn[3] = 1;
  SaveOptions();
  EXPECT_EQ(FileLength(Path()), OptionsRecordBytes);
  const Bytes saved = File();
  EXPECT_EQ(GetInt16(saved, 0), 11);
  EXPECT_EQ(saved[2], 'a');
  EXPECT_EQ(GetInt16(saved, 3), 4);  // odd offsets: no padding behind the symbols
  EXPECT_EQ(saved[5], 'b');
  EXPECT_EQ(GetInt16(saved, 32), 17);
  LoadOptions();
  EXPECT_EQ(Player1Colour, 11);
  EXPECT_EQ(Player1Symbol, "a");
  EXPECT_EQ(Player2Colour, 4);
  EXPECT_EQ(Player2Symbol, "b");
  EXPECT_EQ(SongOn[3], 1);
  EXPECT_EQ(SongOn[4], 0);
  EXPECT_EQ(CurrentSong, 5);
  EXPECT_EQ(PlayerMode, 2);
  EXPECT_EQ(Strategy, 0);
  EXPECT_EQ(ComputerIQ, 30);
  EXPECT_EQ(SpecialDensity, 0);
  EXPECT_EQ(GridStyle, 3);
  EXPECT_EQ(CurrentPlayer, 2);
  EXPECT_EQ(MoveCount, 17);
}

TEST_F(Options, AnEmptySymbolIsStoredAsASpace) {
  LoadOptions();
  Player2Symbol = "";
  SaveOptions();
  EXPECT_EQ(File()[5], ' ');
  Player2Symbol = "?";
  LoadOptions();
  EXPECT_EQ(Player2Symbol, " ");
}

TEST_F(Options, ALongFileKeepsWhatFollowsTheRecord) {
  Bytes bytes = DefaultBytes;
  bytes[28] = 2;  // chess board
  for (int i = 0; i < 6; ++i) bytes.push_back(static_cast<uint8_t>(0xA0 + i));
  ASSERT_TRUE(WriteFileAtomic(Path(), bytes));
  LoadOptions();
  EXPECT_EQ(GridStyle, 2);
  GridStyle = 0;
  SaveOptions();
  const Bytes saved = File();
  ASSERT_EQ(saved.size(), 40u);
  EXPECT_EQ(GetInt16(saved, 28), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(saved[34 + i], 0xA0 + i);

  // Past a megabyte (nothing the game wrote) the rest is cut off.
  bytes.resize(3 << 20, 0x55);
  ASSERT_TRUE(WriteFileAtomic(Path(), bytes));
  EXPECT_TRUE(SaveOptions());
  EXPECT_EQ(FileLength(Path()), 1 << 20);
  EXPECT_EQ(File()[(1 << 20) - 1], 0x55);
}

TEST_F(Options, AShortFileReadsZerosForItsMissingBytes) {
  const Bytes bytes = {5, 0, '*', 6, 0, '+', 1, 0, 0, 0};  // colours, symbols, songs 1 and 2
  ASSERT_TRUE(WriteFileAtomic(Path(), bytes));
  ScrambleSettings();
  LoadOptions();
  EXPECT_EQ(Player1Colour, 5);
  EXPECT_EQ(Player1Symbol, "*");
  EXPECT_EQ(Player2Colour, 6);
  EXPECT_EQ(Player2Symbol, "+");
  const int16_t songs[7] = {0, 1, 0, 0, 0, 0, 0};
  for (int s = 0; s <= 6; ++s) {
    EXPECT_EQ(SongOn[s], songs[s]) << s;
  }
  // Zero is a value of most fields; for the player to move it is not.
  EXPECT_EQ(CurrentSong, 0);
  EXPECT_EQ(PlayerMode, 0);
  EXPECT_EQ(Strategy, 0);
  EXPECT_EQ(ComputerIQ, 0);
  EXPECT_EQ(SpecialDensity, 0);
  EXPECT_EQ(GridStyle, 0);
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_EQ(MoveCount, 0);
  EXPECT_EQ(File(), bytes) << "loading never writes over a file that has a record";
}

TEST_F(Options, ValuesOutsideTheirRangeFallBackToTheDefault) {
  struct Case {
    size_t offset;
    int16_t stored;
    int16_t* setting;  // nullptr: a colour
    float loaded;
  } cases[] = {
      {0, 0, nullptr, 12},         {0, 16, nullptr, 12},
      {0, 15, nullptr, 15},        {3, -1, nullptr, 9},
      {3, 1, nullptr, 1},          {8, 7, &SongOn[2], 7},  // "off", as read
      {18, 7, &CurrentSong, 1},    {18, 0, &CurrentSong, 0},
      {18, -1, &CurrentSong, 1},   {20, 3, &PlayerMode, 0},
      {20, 2, &PlayerMode, 2},     {22, 3, &Strategy, 2},
      {22, -1, &Strategy, 2},      {24, 55, &ComputerIQ, 100},
      {24, 110, &ComputerIQ, 100}, {24, -10, &ComputerIQ, 100},
      {24, 0, &ComputerIQ, 0},     {24, 90, &ComputerIQ, 90},
      {26, 5, &SpecialDensity, 1}, {26, 0, &SpecialDensity, 0},
      {28, 4, &GridStyle, 1},      {28, -1, &GridStyle, 1},
      {28, 3, &GridStyle, 3},      {30, 0, &CurrentPlayer, 1},
      {30, 3, &CurrentPlayer, 1},  {30, 2, &CurrentPlayer, 2},
      {32, 541, &MoveCount, 0},    {32, -1, &MoveCount, 0},
      {32, 540, &MoveCount, 540},
  };
  for (const auto& c : cases) {
    Bytes bytes = DefaultBytes;
    PutInt16(bytes, c.offset, c.stored);
    ASSERT_TRUE(WriteFileAtomic(Path(), bytes));
    LoadOptions();
    const float loaded = c.setting ? *c.setting : (c.offset == 0 ? Player1Colour : Player2Colour);
    EXPECT_EQ(loaded, c.loaded) << "offset " << c.offset << " holding " << c.stored;
  }
}

TEST_F(Options, AFileThatCannotBeWrittenEndsTheStartButNotTheSave) {
  // The start cannot go on without its options; the exit names the file and writes the others.
  WorkingDir = TemporaryDirectory() + "missing/";
  EXPECT_EQ(RunWithScript("", LoadOptions), 1);
  EXPECT_FALSE(SaveOptions());
}

TEST_F(Options, AResetInMidGameKeepsTheGameAndTheSong) {
  SetScreenMode(7);
  LoadMouseCaller();
  InitMouse();
  LoadGameFont();
  LoadOptions();
  ScrambleSettings();
  SaveOptions();
  ClearBoard();
  for (int n = 1; n <= MaxMoves; ++n) MoveList(n, 1) = MoveList(n, 2) = 0;
  MoveList(1, 1) = 5, MoveList(1, 2) = 5;
  MoveList(2, 1) = 6, MoveList(2, 2) = 5;
  MoveCount = 2;
  CurrentPlayer = 1;
  CurrentSong = 4;
  RedrawGameScreen();
  ShowMouse(1);

  ResetOptions();
  ExpectDefaultSettings();
  EXPECT_EQ(MoveCount, 2);
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_EQ(CurrentSong, 4);
  EXPECT_EQ(File(), DefaultBytes) << "the file keeps the defaults until the exit";
  EXPECT_TRUE(MousePointerVisible());

  // Redrawn in the defaults: dotted grid, "X" in light red and "O" in light blue.
  EXPECT_EQ(PagePixel(0, 9, 9), 7);
  EXPECT_EQ(PagePixel(0, 9, 10), 8);
  int red = 0, blue = 0;
  for (int x = 50; x <= 58; ++x) {
    for (int y = 50; y <= 58; ++y) {
      red += PagePixel(0, x, y) == 12;
      blue += PagePixel(0, x + 10, y) == 9;
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
  for (int y = 0; y < 200; y += 3)
    for (int x = 0; x < 320; x += 3) ASSERT_EQ(PagePixel(0, x, y), PagePixel(1, x, y));

  SaveOptions();  // what the exit does
  EXPECT_EQ(GetInt16(File(), 32), 2);
  EXPECT_EQ(GetInt16(File(), 18), 4);

  // A file that cannot be replaced now does not end the game on the board.
  ScrambleSettings();
  MoveCount = 2;
  std::filesystem::remove(Path());
  std::filesystem::create_directories(Path() + "/held");
  EXPECT_EQ(RunWithScript("", ResetOptions), 0);
  ExpectDefaultSettings();
  EXPECT_EQ(MoveCount, 2);
}

}  // namespace
