// The table scorer against the digit scorer it replaced: the same float for every cell and
// setting, on fields made every way the game makes them, and the same games move for move.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ai/line_pattern.h"
#include "ai/move_choice.h"
#include "ai/quiet_game.h"
#include "core/board.h"
#include "core/field.h"
#include "core/take_back.h"
#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/pc/clock.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"
#include "settings/options.h"
#include "support/game.h"
#include "support/testing.h"
#include "ui/mouse.h"

namespace {

// The weights the game passes, and some that only a caller of ScoreCell could.
constexpr float Weights[] = {-1, 0, 1, -1.5f};

class Scorer : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGame();
    ChooseByDigits = false;
    Strategy = 2, SpecialDensity = 1, ComputerIQ = 100;
  }
  void TearDown() override { ChooseByDigits = false; }

  // The cells of the field (every step-th in scan order from the first, or all) scored both
  // ways with the settings as they are, one cell at a time and all at once; the first
  // difference is reported.
  static void ExpectSameScores(const std::string& where, float weight1, float weight2, int step = 1,
                               int first = 0) {
    std::vector<int> cells;
    for (int n = first; n < MaxMoves; n += step) {
      cells.push_back(CellIndex(1 + n / FieldRows, 1 + n % FieldRows));
    }
    std::vector<float> together(cells.size());
    const ComputerTurn turn = GameTurn();
    ScoreCellsAt(GameField, turn, cells.data(), static_cast<int>(cells.size()), weight1, weight2,
                 together.data());
    for (size_t i = 0; i < cells.size(); ++i) {
      const int c = cells[i] / BoardRows - 3, r = cells[i] % BoardRows - 3;
      const float fc = static_cast<float>(c), fr = static_cast<float>(r);
      const float digits = ScoreCellFromDigits(GameField, turn, fc, fr, weight1, weight2);
      for (const float tables : {ScoreCell(fc, fr, weight1, weight2), together[i]}) {
        ASSERT_EQ(std::memcmp(&tables, &digits, sizeof tables), 0)
            << where << ": cell " << c << "," << r << " player " << CurrentPlayer << " strategy "
            << Strategy << " density " << SpecialDensity << " weights " << weight1 << "," << weight2
            << ": tables " << tables << ", digits " << digits;
      }
    }
  }

  // What the field keeps about its lines is what a fresh look at the cells gives.
  static void ExpectKeysUpToDate(const std::string& where, const Field& kept = GameField) {
    static Field fresh;
    fresh = kept;
    fresh.RebuildLineKeys();
    for (int c = 1; c <= kept.Columns(); ++c) {
      for (int r = 1; r <= kept.Rows(); ++r) {
        const int at = CellIndex(c, r);
        ASSERT_EQ(std::memcmp(&kept.LineKeys(at), &fresh.LineKeys(at), sizeof(CellLineKeys)), 0)
            << where << ": line keys of " << c << "," << r;
        ASSERT_EQ(std::memcmp(kept.NearStoneWeight(at), fresh.NearStoneWeight(at), 2 * 2), 0)
            << where << ": stone weights of " << c << "," << r;
      }
      ASSERT_EQ(kept.CandidateRows(c), fresh.CandidateRows(c))
          << where << ": candidates of column " << c;
    }
    ASSERT_EQ(kept.FreeCellCount(), fresh.FreeCellCount()) << where;
  }

  // The keys, then the scores with the settings the game would use for both players.
  static void ExpectFieldAgrees(const std::string& where) {
    ExpectKeysUpToDate(where);
    const int16_t player = CurrentPlayer;
    for (const int16_t p : {1, 2}) {
      CurrentPlayer = p;
      float weight1 = 0, weight2 = 0;
      StrategyWeights(p, Strategy, weight1, weight2);
      ExpectSameScores(where, weight1, weight2);
    }
    CurrentPlayer = player;
  }

  // Any code on any playing cell, the way the analyser reads a field: free cells far from
  // stones may lie next to them.
  static void RandomField(std::mt19937& random, int stonesInHundred) {
    ClearBoard();
    for (int c = 1; c <= FieldColumns; ++c) {
      for (int r = 1; r <= FieldRows; ++r) {
        const bool stone = static_cast<int>(random() % 100) < stonesInHundred;
        const int16_t code =
            stone ? static_cast<int16_t>(1 + random() % 2) : (random() % 2 ? FreeNear : FreeFar);
        SetCell(c, r, code);
      }
    }
  }
};

TEST_F(Scorer, RandomFieldsGiveTheSameFloatForEverySetting) {
  // The settings act on the sums, not on what a cell sees: every cell with the game's own
  // settings, and each setting on every tenth cell, a different tenth for the next setting.
  constexpr int Step = 10;
  std::mt19937 random(12);
  for (const int stones : {5, 40, 85}) {
    const std::string where = std::to_string(stones) + "% stones";
    RandomField(random, stones);
    ExpectFieldAgrees(where);
    int first = 0;
    for (const int16_t player : {1, 2, 0})
      for (const int16_t strategy : {0, 1, 2, 3})
        for (const int16_t density : {0, 1})
          for (const float weight1 : Weights)
            for (const float weight2 : Weights) {
              // Strategies beyond 2 and a player 0 only reach the density bonus.
              if ((strategy == 3 || player == 0) && (weight1 != 0 || weight2 != 0)) continue;
              CurrentPlayer = player, Strategy = strategy, SpecialDensity = density;
              ExpectSameScores(where, weight1, weight2, Step, first++ % Step);
              if (HasFatalFailure()) return;
            }
  }
}

TEST_F(Scorer, TotalsBeyondTwoToTheTwentyFourthAreAddedInTheDigitScorersOrder) {
  // Four full lines of player 1 through (15, 9): twenty stretches of five, each 1679616 for
  // player 1 to move, well past the 2^24 up to which floats add whole numbers exactly.
  for (int k = -4; k <= 4; ++k) {
    SetCell(15 + k, 9, 1), SetCell(15, 9 + k, 1), SetCell(15 + k, 9 + k, 1);
    SetCell(15 + k, 9 - k, 1);
  }
  SetCell(15, 9, FreeNear);
  SetCell(11, 6, 2), SetCell(16, 10, 2);
  CurrentPlayer = 1;
  EXPECT_GT(ScoreCellFromDigits(GameField, GameTurn(), 15, 9, 1, -1), 1 << 24);
  for (const int16_t player : {1, 2}) {
    CurrentPlayer = player;
    for (const float weight1 : Weights) ExpectSameScores("full lines", weight1, -weight1);
  }
}

TEST_F(Scorer, FieldsReachedByMovesTakeBacksRestoresAndNewGamesScoreAlike) {
  SetScreenMode(7);
  LoadMouseCaller();
  InitMouse();
  LoadGameFont();
  WorkingDir = TemporaryDirectory();
  // A game played as the main loop plays it, checked every few moves. With this seed it lasts
  // 137 moves: no five yet that would end it, or that the restore would refuse.
  PlayerMode = 2;
  Randomize(7);
  std::array<int, 2> cells[MaxMoves];
  int moves = 0;
  while (moves < 60 && ChooseMove()) {
    cells[moves][0] = MoveColumn, cells[moves][1] = MoveRow;
    SetCell(MoveColumn, MoveRow, CurrentPlayer);
    ASSERT_FALSE(GameField.FiveThrough(MoveColumn, MoveRow)) << "move " << moves + 1;
    CurrentPlayer = static_cast<int16_t>(3 - CurrentPlayer);
    ++moves;
    MoveList(moves, 1) = MoveColumn, MoveList(moves, 2) = MoveRow;
    MoveCount = static_cast<int16_t>(moves);
    if (moves % 15 == 0) ExpectFieldAgrees("after move " + std::to_string(moves));
  }
  ASSERT_EQ(moves, 60);

  // Take-backs free cells that stay FreeNear with no stone beside them.
  for (int n = 0; n < 5; ++n) TakeBack();
  ASSERT_EQ(MoveCount, 55);
  ExpectFieldAgrees("after five take-backs");

  // The game saved and restored onto a cleared field.
  ASSERT_TRUE(
      WriteFileAtomic(WorkingDir + "MOVELIST.QDX", SavedGameBytes({cells, cells + MoveCount})));
  ClearBoard();
  RestoreSavedGame();
  ASSERT_EQ(MoveCount, 55);
  ExpectFieldAgrees("after the restore");

  // A copy put back over another field.
  const BoardCells copy = Board;
  NewGame();
  ExpectFieldAgrees("after a new game");
  RestoreBoard(copy);
  ExpectFieldAgrees("after RestoreBoard");
}

TEST_F(Scorer, MovesMadeAndUnmadeOnAFieldOfItsOwnPutBackEveryCell) {
  static Field field(20, 25);
  std::mt19937 random(5);
  std::vector<Field::Undo> undos;
  std::vector<BoardCells> before;
  for (int n = 0; n < 150; ++n) {
    int c = 0, r = 0;
    do {
      c = 1 + static_cast<int>(random() % 20), r = 1 + static_cast<int>(random() % 25);
    } while (!field.IsLegalMove(c, r));
    const int16_t player = static_cast<int16_t>(1 + n % 2);
    before.push_back(field.Cells());
    undos.push_back(field.Make(c, r, player));
    ASSERT_EQ(field(c, r), player);
    for (int dc = -1; dc <= 1; ++dc)
      for (int dr = -1; dr <= 1; ++dr) ASSERT_NE(field(c + dc, r + dr), FreeFar);
    if (n % 30 == 0) ExpectKeysUpToDate("after move " + std::to_string(n + 1), field);
  }
  // A cell outside the field takes no stone and gives nothing back.
  before.push_back(field.Cells());
  undos.push_back(field.Make(21, 1, 1));
  ASSERT_EQ(field(21, 1), Border);
  while (!undos.empty()) {
    field.Unmake(undos.back());
    undos.pop_back();
    ASSERT_EQ(std::memcmp(&field.Cells(), &before.back(), sizeof(BoardCells)), 0)
        << "after taking back move " << undos.size() + 1;
    before.pop_back();
  }
  ExpectKeysUpToDate("after every move was taken back", field);
  EXPECT_EQ(field.FreeCellCount(), 20 * 25);
  EXPECT_EQ(GameField.FreeCellCount(), MaxMoves) << "the game's field is another";
}

TEST_F(Scorer, SelfPlayGamesAreTheSameMoveForMove) {
  const struct {
    ComputerSettings player1, player2;
  } cases[] = {
      {{100, 2, 1}, {100, 2, 1}},  // the game's defaults
      {{100, 1, 0}, {100, 0, 1}},
      {{70, 0, 1}, {40, 2, 0}},  // random moves now and then
  };
  int seed = 1;
  for (const auto& c : cases) {
    for (int game = 0; game < 2; ++game, ++seed) {
      static QuietGame played[2];
      for (const bool digits : {false, true}) {
        ChooseByDigits = digits;
        Randomize(static_cast<float>(seed));
        PlayQuietGame(c.player1, c.player2, played[digits]);
      }
      ASSERT_EQ(played[0].moveCount, played[1].moveCount) << "seed " << seed;
      for (int n = 1; n <= played[0].moveCount; ++n) {
        ASSERT_EQ(played[0].moves(n, 1), played[1].moves(n, 1)) << "seed " << seed << " move " << n;
        ASSERT_EQ(played[0].moves(n, 2), played[1].moves(n, 2)) << "seed " << seed << " move " << n;
      }
    }
  }
}

}  // namespace
