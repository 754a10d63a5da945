#include "records/saved_game.h"

#include <string>
#include <vector>

#include "core/board.h"
#include "core/mouse_wait.h"
#include "core/user_folder.h"
#include "core/working_dir.h"
#include "music/songs.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"
#include "records/statistics.h"
#include "settings/options_file.h"
#include "ui/board_view.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/picture.h"
#include "ui/text.h"

bool SavedGameRead = false;

namespace {

constexpr size_t SavedGameBytes = 4 * MaxMoves;

std::string SavedGameFile() {
  return UserFile("MOVELIST.QDX");
}

// The number of moves in the move list on disk: the order of the next write depends on it.
int MovesOnDisk = 0;

// All 540 entries, the empty ones too, so the file always has its full length.
bool WriteSavedGame() {
  Bytes bytes(SavedGameBytes, 0);
  for (int n = 1; n <= MaxMoves; ++n) {
    PutInt16(bytes, 4 * (n - 1), MoveList(n, 1));
    PutInt16(bytes, 4 * (n - 1) + 2, MoveList(n, 2));
  }
  if (!WriteUserFile(SavedGameFile(), bytes)) return false;
  MovesOnDisk = MoveCount;
  return true;
}

bool DeleteSavedGame() {
  if (!DeleteUserFile(SavedGameFile())) return false;
  MovesOnDisk = 0;
  return true;
}

void DrawButton(float x1, float x2, float labelX, const char* label) {
  DrawRaisedFrame(x1, 100, x2, 120, 7);
  DrawText(labelX, 107, 0, label);
}

// Pressed for half a second, then up again before the screen goes.
void PressAndRelease(float x1, float x2, float labelX, const char* label) {
  PressButton(x1, 100, x2, 120, labelX, 107, label, 0.5f);
  DrawButton(x1, x2, labelX, label);
}

// Stopped before anything is freed: the driver must not play from released memory.
void StopMusic() {
  StopSong();
  FreeSong(SongHandle);
  FreeAllSongs();
}

}  // namespace

void RestoreSavedGame() {
  const std::string file = SavedGameFile();
  // A saved game that is there but cannot be read is neither lost to an empty board nor
  // deleted: the program ends naming it, and nothing is written over it.
  const OwnFile saved = ReadUserFile(file, SavedGameBytes);
  if (!saved.refusal.empty()) {
    StopMusic();
    EndWithFileErrors("read", {file});
  }
  const Bytes bytes = saved.bytes.value_or(Bytes{});
  RestoreSavedGameFrom(bytes);
  MovesOnDisk = MoveCount;
  // From now on the game on the board is the one on disk, move by move.
  SavedGameRead = true;
  // A move list that is no saved game goes at once: no move of the next game may be written
  // while it lies beside the options.
  if (!bytes.empty() && MoveCount == 0) KeepGameOnDisk();
}

void RestoreSavedGameFrom(const Bytes& bytes) {
  int restored = 0;
  // Moves alternate, but the game need not have begun with player 1: when the computer opened
  // it, the odd moves are player 2's. The player to move and the move count tell who began.
  const int announced = MoveCount;
  int opener = 1;
  if (announced > 0) opener = announced % 2 == 0 ? CurrentPlayer : 3 - CurrentPlayer;
  if (!bytes.empty()) {
    // The moves end at the first entry that is not a move onto a free cell of the field: the
    // empty entries behind the last move, or whatever a damaged file holds there.
    bool ended = false;
    for (int n = 1; n <= MaxMoves; ++n) {
      const int16_t column = GetInt16(bytes, 4 * (n - 1));
      const int16_t row = GetInt16(bytes, 4 * (n - 1) + 2);
      if (ended || !IsLegalMove(column, row)) {
        ended = true;
        MoveList(n, 1) = 0;
        MoveList(n, 2) = 0;
        continue;
      }
      MoveList(n, 1) = column;
      MoveList(n, 2) = row;
      SetCell(column, row, static_cast<int16_t>(n % 2 == 1 ? opener : 3 - opener));
      ActivateNeighbourhood(column, row, 1);
      restored = n;
    }
  }
  // The options are written before the moves they count, and the moves before a take-back
  // lowers the count: moves beyond the options' count come from another game than the
  // options (an older version wrote the options half a second after the moves), whose owner of
  // the first stone the options cannot tell. A five decides a game: one kept with a five on
  // the board is over. Either way the board starts empty.
  if (restored > announced || GameField.FiveStands(1) || GameField.FiveStands(2)) {
    ClearBoard();
    for (int n = 1; n <= restored; ++n) MoveList(n, 1) = MoveList(n, 2) = 0;
    restored = 0;
  }
  for (int n = 1; n <= restored; ++n)
    DrawCellSymbol(MoveList(n, 1), MoveList(n, 2), n % 2 == 1 ? opener : 3 - opener);
  // The options may count moves that a crash kept from the move list: the board wins.
  if (MoveCount != restored) {
    MoveCount = static_cast<int16_t>(restored);
    CurrentPlayer = static_cast<int16_t>(restored % 2 == 0 ? opener : 3 - opener);
  }
}

std::vector<std::string> WriteGame() {
  std::vector<std::string> unwritten;
  const auto write = [&](bool written, const char* name) {
    if (!written) unwritten.push_back(name);
    return written;
  };
  // On disk the move list never holds more moves than the options count for its game. So
  // the options go first when moves are added, the move list first when moves are taken back
  // or the game is over, and neither goes when the other could not be written.
  if (MoveCount == 0) {
    if (write(DeleteSavedGame(), "MOVELIST.QDX")) write(SaveOptions(), "OPTIONS.QDX");
  } else if (MoveCount >= MovesOnDisk) {
    if (write(SaveOptions(), "OPTIONS.QDX")) write(WriteSavedGame(), "MOVELIST.QDX");
  } else {
    if (write(WriteSavedGame(), "MOVELIST.QDX")) write(SaveOptions(), "OPTIONS.QDX");
  }
  return unwritten;
}

void KeepGameOnDisk() {
  // What cannot be written now is named on the terminal and tried again by the exit.
  if (SavedGameRead) WriteGame();
}

void ExitProgram() {
  WaitMouseRelease();
  std::vector<std::string> unwritten;
  bool written = false;
  if (MoveCount != 0) {
    ShowMouse(0);
    DrawRaisedFrame(99, 59, 220, 130, 0);
    DrawText(109, 70, 7, "Save current game");
    DrawText(110, 85, 7, "for next time?");
    DrawButton(109, 155, 122, "YES");
    DrawButton(165, 210, 181, "NO");
    ShowMouse(1);
    for (;;) {
      // The answer counts when the button goes down, and its files are written then, all of
      // them: a close or a kill while the button is shown pressed finds them matching.
      WaitMouseEvent();
      if (MouseState.Buttons != 1) continue;
      const float x = MousePixelX(), y = MousePixelY();
      if (y <= 100 || y >= 120) continue;
      if (x > 109 && x < 155) {
        ShowMouse(0);
        unwritten = WriteGame();
        written = true;
        PressAndRelease(109, 155, 122, "YES");
        break;
      }
      if (x > 165 && x < 210) {
        CountUnfinishedGame();
        // The options must not announce moves that were not kept.
        MoveCount = 0;
        unwritten = WriteGame();
        written = true;
        ShowMouse(0);
        PressAndRelease(165, 210, 181, "NO");
        break;
      }
    }
  }
  if (!written) unwritten = WriteGame();
  // A result or an abandoned game that could not be written during play gets its second try
  // here, as the forced end gives it.
  if (!SaveStatistics()) unwritten.push_back("STATS.QDX");
  StopMusic();
  if (!unwritten.empty()) EndWithFileErrors("write", unwritten);
  ClearScreen();
  ShowBitmap(WorkingDir + "THANKS.QDX");
  // A click or a key, whichever comes first; a key counts without the mouse moving.
  for (;;) {
    ReadMouse();
    if (MouseState.Buttons != 0 || !InKey().empty()) break;
  }
  EndProgram(0);
}

namespace {

// What a close keeps at this moment, written: a game in progress as YES keeps it, the options
// and the statistics. A five decides the game even while it is still being highlighted: the
// result counts as EndGame would count it, once, and a decided game is never kept to be played
// on. The names of the files that could not be written.
std::vector<std::string> WriteWhatACloseKeeps() {
  const int winner = MoveCount == 0            ? 0
                     : GameField.FiveStands(1) ? 1
                     : GameField.FiveStands(2) ? 2
                                               : 0;
  if (winner != 0) {
    if (PlayerMode == 0) RecordResult(winner);
    MoveCount = 0;
  }
  std::vector<std::string> unwritten = WriteGame();
  // The statistics on their own: a game or options that fail do not keep them from being
  // written.
  if (!SaveStatistics()) unwritten.push_back("STATS.QDX");
  return unwritten;
}

}  // namespace

void ForcedExit() {
  // Keeps what the exit would keep, without its questions. Until the saved game has been read
  // back, the files on disk are all there is: the game in them is not on the board yet, and
  // nothing the player did since needs keeping.
  std::vector<std::string> unwritten;
  if (SavedGameRead) unwritten = WriteWhatACloseKeeps();
  StopMusic();
  if (!unwritten.empty()) EndWithFileErrors("write", unwritten);
  EndProgram(0);
}

void KeepWhatACloseKeeps() {
  if (!SavedGameRead) return;
  // The files become what a close would leave; the game in play goes on untouched, so a five
  // being highlighted is counted in play by EndGame, once, as the file already counts it.
  const StatisticsRecord statistics = Statistics;
  const int16_t moves = MoveCount;
  const std::vector<std::string> unwritten = WriteWhatACloseKeeps();
  Statistics = statistics;
  MoveCount = moves;
  for (const std::string& name : unwritten)
    ReportToTerminal(UserFile(name) + " cannot be written.");
}
