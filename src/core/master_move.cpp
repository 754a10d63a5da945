#include "core/master_move.h"

#include <optional>

#include "ai/master_player.h"
#include "ai/move_choice.h"
#include "core/board.h"
#include "music/songs.h"
#include "platform/host/host.h"
#include "platform/pc/clock.h"
#include "ui/menu_bar.h"
#include "ui/mouse.h"

bool MasterLevel = false;
float MasterSeconds = 1;

namespace {

constexpr int64_t MsPerDay = 86400000;

MasterPlayer Master;

// What a menu command can change of the game: if any of it differs after the menu, the master's
// move would be for another game.
struct GameMoment {
  BoardCells stones;
  int16_t moves, player, mode;
  bool operator==(const GameMoment& other) const {
    if (moves != other.moves || player != other.player || mode != other.mode) return false;
    for (int c = 1; c <= FieldColumns; ++c) {
      for (int r = 1; r <= FieldRows; ++r) {
        // Only the stones: a suggested move makes the cells around it candidates.
        const bool stone = stones(c, r) == 1 || stones(c, r) == 2;
        const bool otherStone = other.stones(c, r) == 1 || other.stones(c, r) == 2;
        if (stone != otherStone || (stone && stones(c, r) != other.stones(c, r))) return false;
      }
    }
    return true;
  }
};

GameMoment Now() {
  return {Board, MoveCount, CurrentPlayer, PlayerMode};
}

bool ChooseMasterMove() {
  const GameMoment before = Now();
  const int64_t start = ClockMilliseconds();
  const int64_t budget = static_cast<int64_t>(MasterSeconds * 1000);
  bool changed = false;
  std::optional<ProgramEnd> end;
  MasterLimits limits;
  // The game's one thread thinks, and every thousand positions or so does what the main loop's
  // wait would: the clock and the window are polled through the mouse, a finished song is
  // followed by the next, and a pointer in the top strip opens the menu bar, which waits as
  // usual.
  limits.poll = [&]() {
    try {
      ReadMouse();
      if (SongFinished()) NextSong();
      if (MousePixelY() <= 3) {
        SetHostBusy(false);
        RunMenuBar();
        SetHostBusy(true);
        changed = !(Now() == before);
      }
    } catch (const ProgramEnd& ending) {
      // The program ends (a close, or Exit from the menu): the search is left first.
      end = ending;
      return true;
    }
    const int64_t elapsed = ((ClockMilliseconds() - start) % MsPerDay + MsPerDay) % MsPerDay;
    return changed || elapsed >= budget;
  };
  // The human's stone was drawn with the pointer hidden; it shows while the master thinks, so that
  // the menu can be reached. Between two moves of computer against computer it shows already.
  const bool showPointer = PlayerMode != 1;
  SetHostBusy(true);
  if (showPointer) ShowMouse(1);
  const MasterResult result =
      Master.Think(Board, FieldColumns, FieldRows, CurrentPlayer, MasterRule::Freestyle, limits);
  if (showPointer) ShowMouse(0);
  SetHostBusy(false);
  if (end) throw *end;
  if (changed || result.x < 0) return false;
  MoveColumn = static_cast<int16_t>(result.x + 1);
  MoveRow = static_cast<int16_t>(result.y + 1);
  ActivateNeighbourhood(MoveColumn, MoveRow, 1);
  return true;
}

}  // namespace

bool ChooseComputerMove() {
  return MasterLevel ? ChooseMasterMove() : ChooseMove();
}
