// Lets the computer player play itself on the field alone and counts who wins.
//
// quintrix-selfplay [games N] [seed S] [level1 L] [iq1 I] [strategy1 S] [density1 D]
//                   [level2 L] [iq2 I] [strategy2 S] [density2 D] [nodes N]
// Levels: classic (the game's own computer player) or master (the searching one, nodes N
// positions a move). Strategies: 0 Balanced, 1 Defensive, 2 Offensive. Defaults: 100 games,
// seed 1, both sides classic, IQ 100, Offensive, density on (the game's own defaults), and 20000
// nodes.
#include <cstdio>
#include <string>

#include "ai/quiet_game.h"
#include "platform/pc/clock.h"
#include "tool_arguments.h"

int main(int argc, char** argv) {
  ToolArguments arguments(
      "quintrix-selfplay",
      "[games N] [seed S] [level1 L] [iq1 I] [strategy1 S] [density1 D] [level2 L] [iq2 I]"
      " [strategy2 S] [density2 D] [nodes N]",
      argc, argv);
  const int games = arguments.Number("games", 100, 1, 1000000);
  const int seed = arguments.Number("seed", 1, 0, 16777216);
  ComputerSettings side[2];
  QuietMasters masters;
  for (int p = 0; p < 2; ++p) {
    const std::string n = std::to_string(p + 1);
    const std::string level = arguments.Text("level" + n, "classic");
    if (level != "classic" && level != "master") {
      arguments.Fail("level" + n + " takes classic or master, not \"" + level + "\"");
    }
    masters.plays[p] = level == "master";
    side[p].iq = static_cast<int16_t>(arguments.Number("iq" + n, side[p].iq, 0, 100));
    side[p].strategy =
        static_cast<int16_t>(arguments.Number("strategy" + n, side[p].strategy, 0, 2));
    side[p].density = static_cast<int16_t>(arguments.Number("density" + n, side[p].density, 0, 1));
  }
  masters.nodes = static_cast<uint64_t>(arguments.Number("nodes", 20000, 1, 100000000));
  arguments.RefuseUnknown();

  Randomize(static_cast<float>(seed));
  int wins[3] = {0, 0, 0};
  long totalMoves = 0;
  QuietGame played;
  for (int game = 1; game <= games; ++game) {
    PlayQuietGame(side[0], side[1], played, masters);
    ++wins[played.winner];
    totalMoves += played.moveCount;
    std::printf("game %d winner %d moves %d\n", game, played.winner, played.moveCount);
  }
  std::printf("games %d wins1 %d wins2 %d draws %d avgmoves %.1f\n", games, wins[1], wins[2],
              wins[0], static_cast<double>(totalMoves) / games);
  return 0;
}
