// How fast the master level searches: nodes a second and the depth it reaches in a second at
// move 20, on 15 x 15 and 20 x 20, and the time it takes to solve wins by fours.
#include <benchmark/benchmark.h>

#include <vector>

#include "ai/master/master.h"
#include "ai/master/search_board.h"

namespace {

// A quiet middle game of the given number of stones: scattered near the centre, the same on
// every machine, none of them making a three (a game between searching players is decided by
// move 20 far too often to measure a search of a whole second).
void PlayOpening(MasterEngine& engine, int stones) {
  // The first seed whose position a short search finds no forced result in.
  for (uint32_t seed = 1;; ++seed) {
    engine.Clear();
    master::SearchBoard board(engine.Width(), engine.Height(), engine.Rule());
    uint32_t random = seed;
    while (board.StoneCount() < stones) {
      random = random * 1103515245u + 12345u;
      const int x = engine.Width() / 2 - 4 + static_cast<int>((random >> 16) % 9);
      const int y = engine.Height() / 2 - 4 + static_cast<int>((random >> 8) % 9);
      const int cell = board.Cell(x, y);
      const int color = board.StoneCount() % 2 + 1;
      if (board.Stone(cell) != 0 || board.Class(cell, color) != master::kQuiet) continue;
      board.Make(cell, color);
      engine.Play(x, y);
    }
    MasterLimits shallow;
    shallow.max_depth = 6;
    if (!engine.Think(shallow).Forced()) return;
  }
}

void BM_MasterSecondAtMove20(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  MasterEngine engine(side, side, MasterRule::Freestyle, size_t{64} << 20);
  PlayOpening(engine, 20);
  MasterResult r;
  for (auto _ : state) {
    MasterLimits limits;
    limits.seconds = 1.0;
    r = engine.Think(limits);
  }
  state.counters["depth"] = r.depth;
  state.counters["nodes"] = static_cast<double>(r.nodes);
  state.counters["nodes_per_s"] = r.nodes / r.seconds;
}
BENCHMARK(BM_MasterSecondAtMove20)->Arg(15)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

struct FourWin {
  std::vector<MasterMove> black, white;
};

// Positions where black, to move, wins by fours alone, from a move away to a long chain.
const std::vector<FourWin>& FourWins() {
  static const std::vector<FourWin> wins = {
      // A four and a three at once.
      {{{5, 7}, {6, 7}, {7, 7}, {8, 5}, {8, 6}}, {{4, 7}, {1, 1}, {1, 13}, {13, 1}, {13, 13}}},
      // Two fours before the four and three.
      {{{5, 5}, {6, 5}, {7, 5}, {8, 7}, {8, 8}, {6, 6}, {7, 6}},
       {{4, 5}, {8, 9}, {1, 1}, {1, 13}, {13, 1}, {13, 13}, {12, 7}}},
      // A staircase of closed threes: each four brings the next.
      {{{3, 3}, {4, 4}, {5, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 7}, {8, 8}, {9, 9}},
       {{2, 2}, {3, 5}, {4, 8}, {6, 6}, {10, 10}, {7, 9}, {1, 13}, {13, 1}, {12, 12}}},
  };
  return wins;
}

void BM_MasterWinByFours(benchmark::State& state) {
  const FourWin& win = FourWins()[state.range(0)];
  MasterEngine engine(15, 15, MasterRule::Freestyle, size_t{16} << 20);
  MasterResult r;
  for (auto _ : state) {
    state.PauseTiming();
    engine.Clear();
    for (const MasterMove& m : win.black) engine.Place(m.x, m.y, 1);
    for (const MasterMove& m : win.white) engine.Place(m.x, m.y, 2);
    state.ResumeTiming();
    MasterLimits limits;
    limits.seconds = 10;
    r = engine.Think(limits);
  }
  state.counters["solved"] = r.eval > MasterWinThreshold;
  state.counters["plies"] = MasterWinScore - r.eval;
  state.counters["nodes"] = static_cast<double>(r.nodes);
}
BENCHMARK(BM_MasterWinByFours)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
