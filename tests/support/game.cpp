#include "support/game.h"

#include <filesystem>

#include "core/board.h"
#include "core/working_dir.h"
#include "platform/video.h"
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
