#include "settings/options_file.h"

#include <cmath>
#include <string>

#include "core/board.h"
#include "core/user_folder.h"
#include "records/saved_game.h"
#include "settings/options.h"
#include "ui/board_view.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

// Field offsets of the record. The two symbols are single bytes, so the integers behind them
// sit on odd offsets.
constexpr size_t Player1ColourAt = 0;
constexpr size_t Player1SymbolAt = 2;
constexpr size_t Player2ColourAt = 3;
constexpr size_t Player2SymbolAt = 5;
constexpr size_t SongOnAt = 6;  // six integers, songs 1 to 6
constexpr size_t CurrentSongAt = 18;
constexpr size_t PlayerModeAt = 20;
constexpr size_t StrategyAt = 22;
constexpr size_t ComputerIQAt = 24;
constexpr size_t SpecialDensityAt = 26;
constexpr size_t GridStyleAt = 28;
constexpr size_t CurrentPlayerAt = 30;
constexpr size_t MoveCountAt = 32;

std::string OptionsPath() {
  return UserFile("OPTIONS.QDX");
}

void PutSymbol(Bytes& record, size_t offset, const std::string& symbol) {
  // An empty symbol has no character of its own: the field keeps a space instead.
  record[offset] = symbol.empty() ? ' ' : static_cast<uint8_t>(symbol[0]);
}

void PutColour(Bytes& record, size_t offset, float colour) {
  PutInt16(record, offset, static_cast<int16_t>(std::nearbyint(colour)));
}

Bytes DefaultRecord() {
  Bytes record(OptionsRecordBytes, 0);
  PutInt16(record, Player1ColourAt, 12);
  record[Player1SymbolAt] = 'X';
  PutInt16(record, Player2ColourAt, 9);
  record[Player2SymbolAt] = 'O';
  for (int song = 0; song < 6; ++song) PutInt16(record, SongOnAt + 2 * song, 1);
  PutInt16(record, CurrentSongAt, 1);
  PutInt16(record, PlayerModeAt, 0);
  PutInt16(record, StrategyAt, 2);
  PutInt16(record, ComputerIQAt, 100);
  PutInt16(record, SpecialDensityAt, 1);
  PutInt16(record, GridStyleAt, 1);
  PutInt16(record, CurrentPlayerAt, 1);
  PutInt16(record, MoveCountAt, 0);
  return record;
}

// A value the game cannot use (an edited or damaged file) gives way to the field's default,
// so that no table of the board, the dialogs or the music is indexed outside its range.
int16_t Checked(const Bytes& record, size_t offset, int low, int high, int step = 1) {
  const int16_t value = GetInt16(record, offset);
  if (value >= low && value <= high && (value - low) % step == 0) return value;
  return GetInt16(DefaultRecord(), offset);
}

[[noreturn]] void FileError(const char* what) {
  EndWithFileErrors(what, {OptionsPath()});
}

void WriteRecord(const Bytes& bytes) {
  if (!WriteUserFile(OptionsPath(), bytes)) FileError("write");
}

}  // namespace

void LoadOptions() {
  const std::string path = OptionsPath();
  // Only the first record counts; the bytes a short file lacks read as zero.
  const OwnFile file = ReadUserFile(path, OptionsRecordBytes);
  if (!file.refusal.empty()) FileError("read");
  Bytes record = file.bytes.value_or(Bytes{});
  if (record.empty()) {
    // The first start (or an empty file): the defaults become the file.
    record = DefaultRecord();
    WriteRecord(record);
  }
  LoadOptionsFrom(record);
}

void LoadOptionsFrom(const Bytes& record) {
  Player1Colour = Checked(record, Player1ColourAt, 1, 15);
  Player1Symbol = std::string(1, static_cast<char>(GetByte(record, Player1SymbolAt)));
  Player2Colour = Checked(record, Player2ColourAt, 1, 15);
  Player2Symbol = std::string(1, static_cast<char>(GetByte(record, Player2SymbolAt)));
  SongOn[0] = 0;
  // Any value but 1 means "left out", so every song field is taken as it stands.
  for (int song = 1; song <= 6; ++song) SongOn[song] = GetInt16(record, SongOnAt + 2 * (song - 1));
  CurrentSong = Checked(record, CurrentSongAt, 0, 6);
  PlayerMode = Checked(record, PlayerModeAt, 0, 2);
  Strategy = Checked(record, StrategyAt, 0, 2);
  ComputerIQ = Checked(record, ComputerIQAt, 0, 100, 10);
  SpecialDensity = Checked(record, SpecialDensityAt, 0, 1);
  GridStyle = Checked(record, GridStyleAt, 0, 3);
  CurrentPlayer = Checked(record, CurrentPlayerAt, 1, 2);
  MoveCount = Checked(record, MoveCountAt, 0, MaxMoves);
}

bool SaveOptions() {
  // Whatever follows the record in the file is kept as it is, up to a size no options file of
  // the game ever comes near: a planted giant is cut there rather than read into memory whole.
  constexpr size_t KeptBytes = 1 << 20;
  Bytes bytes = ReadUserFile(OptionsPath(), KeptBytes).bytes.value_or(Bytes{});
  if (bytes.size() < OptionsRecordBytes) bytes.resize(OptionsRecordBytes, 0);
  PutColour(bytes, Player1ColourAt, Player1Colour);
  PutSymbol(bytes, Player1SymbolAt, Player1Symbol);
  PutColour(bytes, Player2ColourAt, Player2Colour);
  PutSymbol(bytes, Player2SymbolAt, Player2Symbol);
  for (int song = 1; song <= 6; ++song) PutInt16(bytes, SongOnAt + 2 * (song - 1), SongOn[song]);
  PutInt16(bytes, CurrentSongAt, CurrentSong);
  PutInt16(bytes, PlayerModeAt, PlayerMode);
  PutInt16(bytes, StrategyAt, Strategy);
  PutInt16(bytes, ComputerIQAt, ComputerIQ);
  PutInt16(bytes, SpecialDensityAt, SpecialDensity);
  PutInt16(bytes, GridStyleAt, GridStyle);
  PutInt16(bytes, CurrentPlayerAt, CurrentPlayer);
  PutInt16(bytes, MoveCountAt, MoveCount);
  return WriteUserFile(OptionsPath(), bytes);
}

void ResetOptions() {
  // The file is replaced by the defaults at once; the game on the board, the player to move and
  // the song that is playing go on. A game kept on disk keeps options that count its moves. A
  // file that cannot be written now is named on the terminal and tried again by the exit: the
  // game on the board is never lost to it.
  const int16_t moves = MoveCount;
  const int16_t player = CurrentPlayer;
  const int16_t song = CurrentSong;
  LoadOptionsFrom(DefaultRecord());
  MoveCount = moves;
  CurrentPlayer = player;
  CurrentSong = song;
  if (SavedGameRead && MoveCount != 0) {
    WriteGame();
  } else {
    WriteUserFile(OptionsPath(), DefaultRecord());
  }
  ShowMouse(0);
  RedrawGameScreen();
  ShowMouse(1);
}
