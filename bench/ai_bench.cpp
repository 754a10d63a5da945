// How fast the computer player thinks: one cell, one move choice, whole games, each with the
// tables the game uses (digits:0) beside the digit strings they replaced (digits:1).
#include <benchmark/benchmark.h>

#include <cmath>

#include "ai/line_pattern.h"
#include "ai/move_choice.h"
#include "ai/quiet_game.h"
#include "core/board.h"
#include "platform/pc/clock.h"
#include "settings/options.h"

namespace {

// A field after the given number of moves, played by chance among the candidate cells (no
// five test, so crowded fields can be reached), with player 1 to move next.
void MakePosition(int stones) {
  ClearBoard();
  MoveCount = 0;
  CurrentPlayer = 1;
  ComputerIQ = 0;
  Randomize(2024);
  for (int n = 0; n < stones; ++n) {
    ChooseMove();
    SetCell(MoveColumn, MoveRow, CurrentPlayer);
    CurrentPlayer = static_cast<int16_t>(3 - CurrentPlayer);
    ++MoveCount;
  }
  CurrentPlayer = 1;
  ComputerIQ = 100;
  Strategy = 2;
  SpecialDensity = 1;
}

int CandidateCount() {
  int count = 0;
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r) count += Board(c, r) == FreeNear;
  return count;
}

void BM_ScoreCell(benchmark::State& state) {
  MakePosition(60);
  const bool digits = state.range(0) != 0;
  // The candidate cells of a middle game, the cells the move choice really scores.
  int cells[MaxMoves][2], count = 0;
  for (int c = 1; c <= FieldColumns; ++c)
    for (int r = 1; r <= FieldRows; ++r)
      if (Board(c, r) == FreeNear) cells[count][0] = c, cells[count][1] = r, ++count;
  int i = 0;
  const ComputerTurn turn = GameTurn();
  for (auto _ : state) {
    const float c = static_cast<float>(cells[i][0]), r = static_cast<float>(cells[i][1]);
    benchmark::DoNotOptimize(digits ? ScoreCellFromDigits(GameField, turn, c, r, 1, -1)
                                    : ScoreCell(c, r, 1, -1));
    i = (i + 1) % count;
  }
  state.counters["candidates"] = count;
}
BENCHMARK(BM_ScoreCell)->ArgName("digits")->Arg(0)->Arg(1);

void BM_ChooseMove(benchmark::State& state) {
  MakePosition(static_cast<int>(state.range(0)));
  ChooseByDigits = state.range(1) != 0;
  const BoardCells position = Board;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChooseMove());
    // Only the chosen cell's neighbourhood changed: put it back.
    for (int c = MoveColumn - 1; c <= MoveColumn + 1; ++c)
      for (int r = MoveRow - 1; r <= MoveRow + 1; ++r) SetCell(c, r, position(c, r));
  }
  ChooseByDigits = false;
  state.counters["candidates"] = CandidateCount();
}
// An opening (four stones), a middle game and a crowded field.
BENCHMARK(BM_ChooseMove)
    ->ArgNames({"stones", "digits"})
    ->ArgsProduct({{4, 60, 300}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_SelfPlayGame(benchmark::State& state) {
  Randomize(1);
  ChooseByDigits = state.range(0) != 0;
  const ComputerSettings settings;
  long moves = 0;
  static QuietGame game;
  for (auto _ : state) {
    PlayQuietGame(settings, settings, game);
    benchmark::DoNotOptimize(game.winner);
    moves += game.moveCount;
  }
  ChooseByDigits = false;
  state.SetItemsProcessed(state.iterations());
  state.counters["moves"] =
      benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelfPlayGame)->ArgName("digits")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
