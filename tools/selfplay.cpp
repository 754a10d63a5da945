// Lets the computer player play itself on the field alone and counts who wins.
//
// quintrix-selfplay [games N] [seed S] [iq1 I] [strategy1 S] [density1 D]
//                   [iq2 I] [strategy2 S] [density2 D]
// Strategies: 0 Balanced, 1 Defensive, 2 Offensive. Defaults: 100 games, seed 1, both sides
// IQ 100, Offensive, density on (the game's own defaults).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ai/quiet_game.h"
#include "platform/pc/clock.h"
#include "whole_number.h"

namespace {

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "quintrix-selfplay: %s\n"
               "usage: quintrix-selfplay [games N] [seed S] [iq1 I] [strategy1 S] [density1 D]"
               " [iq2 I] [strategy2 S] [density2 D]\n",
               problem.c_str());
  std::exit(2);
}

int ParseNumber(const std::string& name, const char* word, int low, int high) {
  int value = 0;
  const std::string text = word;
  if (!IsWholeNumber(text, low, high, value)) {
    Usage(name + " takes a whole number from " + std::to_string(low) + " to " +
          std::to_string(high) + ", not \"" + text + "\"");
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  int games = 100, seed = 1;
  ComputerSettings side[2];
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc) Usage(name + " needs a value");
    const char* value = argv[i + 1];
    if (name == "games") {
      games = ParseNumber(name, value, 1, 1000000);
    } else if (name == "seed") {
      seed = ParseNumber(name, value, 0, 16777216);
    } else if (name.size() > 1 && (name.back() == '1' || name.back() == '2')) {
      ComputerSettings& s = side[name.back() - '1'];
      const std::string what = name.substr(0, name.size() - 1);
      if (what == "iq") {
        s.iq = static_cast<int16_t>(ParseNumber(name, value, 0, 100));
      } else if (what == "strategy") {
        s.strategy = static_cast<int16_t>(ParseNumber(name, value, 0, 2));
      } else if (what == "density") {
        s.density = static_cast<int16_t>(ParseNumber(name, value, 0, 1));
      } else {
        Usage("unknown setting \"" + name + "\"");
      }
    } else {
      Usage("unknown setting \"" + name + "\"");
    }
  }

  Randomize(static_cast<float>(seed));
  int wins[3] = {0, 0, 0};
  long totalMoves = 0;
  QuietGame played;
  for (int game = 1; game <= games; ++game) {
    PlayQuietGame(side[0], side[1], played);
    ++wins[played.winner];
    totalMoves += played.moveCount;
    std::printf("game %d winner %d moves %d\n", game, played.winner, played.moveCount);
  }
  std::printf("games %d wins1 %d wins2 %d draws %d avgmoves %.1f\n", games, wins[1], wins[2],
              wins[0], static_cast<double>(totalMoves) / games);
  return 0;
}
