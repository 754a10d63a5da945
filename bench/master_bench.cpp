// How fast the master level searches: nodes a second and the depth it reaches
// in a second at move 20, on 15 x 15 and 20 x 20, and the time it takes to
// solve wins by fours.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ai/master/master.h"
#include "ai/master/search_board.h"

namespace {

// A quiet middle game of the given number of stones: scattered near the centre,
// the same on every machine, none of them making a three (a game between
// searching players is decided by move 20 far too often to measure a search of
// a whole second).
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

// Positions where the player to move wins by fours alone, given as the moves of
// a game: from a four and a three at once to a chain of nineteen plies, found
// in games of the master.
const std::vector<std::vector<MasterMove>>& FourWins() {
  static const std::vector<std::vector<MasterMove>> wins = {
      {{5, 7}, {4, 7}, {6, 7}, {1, 1}, {7, 7}, {1, 13}, {8, 5}, {13, 1}, {8, 6}, {13, 13}},
      {{9, 9}, {7, 9},  {5, 7}, {8, 7},  {7, 7}, {8, 8}, {8, 6}, {9, 5}, {9, 7}, {10, 8},
       {9, 8}, {9, 10}, {5, 9}, {4, 10}, {5, 6}, {5, 8}, {6, 6}, {7, 6}, {6, 7}, {4, 8},
       {4, 7}, {3, 7},  {6, 5}, {6, 8},  {7, 8}, {3, 8}, {2, 8}, {4, 5}},
      {{5, 9},  {7, 8},   {6, 8}, {7, 7},  {7, 9},  {5, 7}, {6, 9},  {4, 9},
       {6, 7},  {6, 10},  {9, 9}, {8, 9},  {9, 10}, {3, 8}, {8, 11}, {9, 12},
       {8, 10}, {10, 12}, {9, 8}, {9, 11}, {10, 9}, {7, 12}},
      {{9, 7},  {5, 7},  {7, 8},  {5, 8},  {5, 9}, {7, 6}, {6, 7},  {8, 9},  {4, 8},
       {6, 10}, {6, 9},  {8, 7},  {8, 6},  {6, 5}, {9, 8}, {10, 8}, {4, 9},  {3, 9},
       {4, 10}, {4, 11}, {3, 11}, {2, 12}, {9, 5}, {9, 9}, {9, 4},  {9, 6},  {7, 4},
       {5, 4},  {4, 3},  {10, 4}, {4, 6},  {4, 7}, {5, 5}, {10, 9}, {11, 9}, {10, 10},
       {10, 7}, {8, 10}, {7, 7},  {6, 8},  {11, 7}},
  };
  return wins;
}

void BM_MasterWinByFours(benchmark::State& state) {
  const std::vector<MasterMove>& moves = FourWins()[state.range(0)];
  MasterResult r;
  for (auto _ : state) {
    // A new engine each time: nothing learnt from the last solution helps.
    state.PauseTiming();
    auto engine = std::make_unique<MasterEngine>(15, 15, MasterRule::Freestyle, size_t{1} << 20);
    for (const MasterMove& m : moves) engine->Play(m.x, m.y);
    state.ResumeTiming();
    MasterLimits limits;
    limits.seconds = 10;
    r = engine->Think(limits);
  }
  state.counters["solved"] = r.eval > MasterWinThreshold;
  state.counters["plies"] = MasterWinScore - r.eval;
  state.counters["nodes"] = static_cast<double>(r.nodes);
}
BENCHMARK(BM_MasterWinByFours)->DenseRange(0, 3)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace
