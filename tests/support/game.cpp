#include "support/game.h"

#include <filesystem>

#include "core/board.h"
#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "settings/options_file.h"
#include "support/testing.h"
#include "ui/board_view.h"
#include "ui/menu_bar.h"
#include "ui/text.h"

std::string PrepareGameDirectory() {
  const std::string dir = TemporaryDirectory();
  for (const auto& entry : std::filesystem::directory_iterator(QUINTRIX_GAME_DIR)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".FNT" && ext != ".QDX" && ext != ".qdx")) continue;
    // What a run of the game may have written into the build folder is not data.
    if (name == "OPTIONS.QDX" || name == "STATS.QDX" || name == "MOVELIST.QDX") continue;
    std::filesystem::copy_file(entry.path(), dir + name);
  }
  WorkingDir = dir;
  return dir;
}

void ClearGame() {
  ClearBoard();
  for (int n = 1; n <= MaxMoves; ++n) MoveList(n, 1) = MoveList(n, 2) = 0;
  MoveCount = 0;
  CurrentPlayer = 1;
}

void PlayMoves(const int (*cells)[2], int moves) {
  for (int n = 1; n <= moves; ++n) {
    const int c = cells[n - 1][0], r = cells[n - 1][1];
    MoveList(n, 1) = static_cast<int16_t>(c);
    MoveList(n, 2) = static_cast<int16_t>(r);
    SetCell(c, r, static_cast<int16_t>(n % 2 == 1 ? 1 : 2));
    ActivateNeighbourhood(c, r, 1);
  }
  MoveCount = static_cast<int16_t>(moves);
  CurrentPlayer = static_cast<int16_t>(moves % 2 == 0 ? 1 : 2);
  RedrawGameScreen();
}

Bytes SavedGameBytes(const std::vector<std::array<int, 2>>& moves) {
  Bytes file(4 * MaxMoves, 0);
  for (size_t n = 0; n < moves.size(); ++n) {
    PutInt16(file, 4 * n, static_cast<int16_t>(moves[n][0]));
    PutInt16(file, 4 * n + 2, static_cast<int16_t>(moves[n][1]));
  }
  return file;
}

void NextStart() {
  ClearGame();
  Statistics = {};
  LoadStatistics();
  LoadOptions();
  SetScreenMode(7);
  ClearBoard();
  DrawBoard();
  RestoreSavedGame();
}

bool CellShows(int c, int r, int colour) {
  return CountPixels(10 * c, 10 * r, 10 * c + 8, 10 * r + 8, colour) > 0;
}

void PrepareGameScreen() {
  PrepareGameDirectory();
  PrepareMouse();
  LoadFont();
  LoadMenuBar();
  SetScreenMode(7);
  ClearBoard();
  DrawBoard();
}
