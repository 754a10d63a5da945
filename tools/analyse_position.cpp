// The analyser's input: settings and a position, read from text, and what the computer player
// makes of it.
#include "analyse_position.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ai/line_pattern.h"
#include "ai/master_player.h"
#include "ai/move_choice.h"
#include "ai/win_chance.h"
#include "core/board.h"
#include "settings/options.h"
#include "whole_number.h"

namespace {

// The first error of the input ends the reading: its line and what is wrong.
struct InputError {
  int line;
  std::string message;
};

[[noreturn]] void Fail(int line, const std::string& message) {
  throw InputError{line, message};
}

int ParseNumber(int line, const std::string& word, int low, int high) {
  int value = 0;
  const bool plus = word.size() > 1 && word[0] == '+';  // weights are written -1, 0, +1
  if (!IsWholeNumber(word.substr(plus), low, high, value)) {
    Fail(line, "\"" + word + "\" is not a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high));
  }
  return value;
}

void ParseSetting(int line, const std::string& text, AnalysisSettings& settings) {
  std::istringstream words(text);
  std::string name;
  words >> name;
  std::vector<std::string> values;
  for (std::string w; words >> w;) values.push_back(w);
  auto expect = [&](size_t count) {
    if (values.size() != count) {
      Fail(line, "\"" + name + "\" takes " + std::to_string(count) + " value(s)");
    }
  };
  if (name == "player") {
    expect(1);
    settings.player = ParseNumber(line, values[0], 1, 2);
  } else if (name == "strategy") {
    expect(1);
    settings.strategy = ParseNumber(line, values[0], 0, 2);
  } else if (name == "density") {
    expect(1);
    settings.density = ParseNumber(line, values[0], 0, 1);
  } else if (name == "weights") {
    expect(2);
    settings.weight1 = ParseNumber(line, values[0], -1, 1);
    settings.weight2 = ParseNumber(line, values[1], -1, 1);
    settings.weightsGiven = true;
  } else if (name == "moves") {
    expect(1);
    settings.moves = ParseNumber(line, values[0], 0, MaxMoves);
  } else if (name == "master") {
    expect(1);
    settings.masterNodes = ParseNumber(line, values[0], 1, 100000000);
  } else {
    Fail(line, "unknown setting \"" + name + "\"");
  }
}

void ParseRow(int line, const std::string& text, int row) {
  if (row > FieldRows) Fail(line, "more than 18 rows");
  if (text.size() != FieldColumns) {
    Fail(line, "a row has 30 cells, this one " + std::to_string(text.size()));
  }
  for (int c = 1; c <= FieldColumns; ++c) {
    const char ch = text[c - 1];
    if (ch != '0' && ch != '1' && ch != '2' && ch != '8') {
      Fail(line,
           std::string("cell ") + std::to_string(c) + " is '" + ch + "', not one of 0, 1, 2, 8");
    }
    SetCell(c, row, static_cast<int16_t>(ch - '0'));
  }
}

}  // namespace

bool ReadPosition(const std::string& input, AnalysisSettings& settings, std::string& error) {
  ClearBoard();
  settings = {};
  int rows = 0, line = 0;
  std::istringstream in(input);
  try {
    for (std::string text; std::getline(in, text);) {
      ++line;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      if (text.empty() || text[0] == '#') continue;
      if (text[0] >= 'a' && text[0] <= 'z') {
        ParseSetting(line, text, settings);
      } else {
        ParseRow(line, text, ++rows);
      }
    }
    if (rows < FieldRows) {
      Fail(line + 1, "the input ends after " + std::to_string(rows) + " of 18 rows");
    }
  } catch (const InputError& e) {
    error = "line " + std::to_string(e.line) + ": " + e.message;
    return false;
  }
  return true;
}

void Analyse(const AnalysisSettings& settings, FILE* out) {
  int stones = 0;
  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) stones += Board(c, r) == 1 || Board(c, r) == 2;
  }
  CurrentPlayer = static_cast<int16_t>(settings.player);
  Strategy = static_cast<int16_t>(settings.strategy);
  SpecialDensity = static_cast<int16_t>(settings.density);
  MoveCount = static_cast<int16_t>(settings.moves >= 0 ? settings.moves : stones);
  float weight1 = static_cast<float>(settings.weight1);
  float weight2 = static_cast<float>(settings.weight2);
  if (!settings.weightsGiven) StrategyWeights(CurrentPlayer, Strategy, weight1, weight2);

  for (int c = 1; c <= FieldColumns; ++c) {
    for (int r = 1; r <= FieldRows; ++r) {
      const float score = ScoreCell(static_cast<float>(c), static_cast<float>(r), weight1, weight2);
      std::fprintf(out, "%d %d %d %.0f\n", c, r, Board(c, r), static_cast<double>(score));
    }
  }
  for (int player = 1; player <= 2; ++player) {
    std::fprintf(out, "five %d %d\n", player, GameField.FiveStands(player) ? 1 : 0);
  }
  std::fprintf(out, "chance %.6f\n", static_cast<double>(WinChanceOfPlayer1()));
  if (settings.masterNodes == 0) return;
  MasterLimits limits;
  limits.max_nodes = static_cast<uint64_t>(settings.masterNodes);
  MasterPlayer master;
  const MasterResult result =
      master.Think(Board, FieldColumns, FieldRows, settings.player, MasterRule::Freestyle, limits);
  std::fprintf(out, "master %d %d eval %d depth %d pv", result.x + 1, result.y + 1, result.eval,
               result.depth);
  for (const MasterMove& move : result.pv) std::fprintf(out, " %d,%d", move.x + 1, move.y + 1);
  std::fprintf(out, "\n");
}
