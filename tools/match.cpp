/*
 * Referees five-in-a-row games, estimates the Elo difference of a match, writes games as SGF or
 * PSQ and reads lists of openings. Referee::Place puts a stone down and looks for a win along the
 * four lines. Only when there is none, and Black plays under renju, does it ask ForbiddenForBlack,
 * which tries stones on the same cells_ and takes them off again. That test and Three call each
 * other, since a three counts only if its next stone is itself allowed. The functions outside
 * Referee keep no state between calls.
 */
#include "match.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Along the row, the column and the two diagonals.
constexpr int Dx[4] = {1, 0, 1, 1}, Dy[4] = {0, 1, 1, -1};

// The Elo difference that an expected score gives.
double EloOfScore(double score) {
  // The two ends are caught first, because 0 would divide by zero and 1 would take the logarithm
  // of 0. In between, 0.75 gives 1 / 0.75 - 1 = 0.333 and so about +191.
  if (score <= 0) return -INFINITY;
  if (score >= 1) return INFINITY;
  return -400 * std::log10(1 / score - 1);
}

std::string SgfText(const std::string& text) {
  std::string escaped;
  for (const char ch : text) {
    // In SGF a bracket ends the value and a backslash escapes, so each gets a backslash in front.
    if (ch == ']' || ch == '\\') escaped += '\\';
    escaped += ch;
  }
  return escaped;
}

char SgfCoordinate(int cell) {
  // Cells 0 to 25 become a to z, and 26 to 51 become A to Z.
  return static_cast<char>(cell < 26 ? 'a' + cell : 'A' + cell - 26);
}

}  // namespace

Referee::Referee(int width, int height, int rule)
    : width_(width), height_(height), rule_(rule), cells_(static_cast<size_t>(width * height), 0) {}

bool Referee::Inside(int x, int y) const {
  return x >= 0 && x < width_ && y >= 0 && y < height_;
}

int Referee::At(int x, int y) const {
  return cells_[static_cast<size_t>(y * width_ + x)];
}

// The count starts at 1 for x,y without reading that cell, then walks both ways until the edge or
// a cell that is not the player's. Inside stands before At, which keeps the index within cells_.
int Referee::Run(int x, int y, int d, int player) const {
  int run = 1;
  for (const int sign : {-1, 1}) {
    for (int k = 1; Inside(x + sign * k * Dx[d], y + sign * k * Dy[d]) &&
                    At(x + sign * k * Dx[d], y + sign * k * Dy[d]) == player;
         ++k)
      ++run;
  }
  return run;
}

bool Referee::Wins(int run, int player) const {
  // White under renju wins with six or more, as in freestyle; Black's six falls through to the
  // exact test.
  if (rule_ == FreestyleRule || (rule_ == RenjuRule && player == 2)) return run >= 5;
  return run == 5;
}

bool Referee::Place(int x, int y, int player, std::string& forbidden) {
  Cell(x, y) = player;
  ++stones_;
  forbidden.clear();
  for (int d = 0; d < 4; ++d) {
    if (Wins(Run(x, y, d, player), player)) return true;
  }
  if (rule_ == RenjuRule && player == 1) {
    // ForbiddenForBlack sets the cell itself and leaves it free, so the stone is put back
    // afterwards. A forbidden stone thus stays on the board and in stones_.
    Cell(x, y) = 0;
    forbidden = ForbiddenForBlack(x, y);
    Cell(x, y) = 1;
  }
  return false;
}

std::vector<int> Referee::FiveCells(int x, int y, int d) {
  std::vector<int> cells;
  for (int k = -4; k <= 4; ++k) {
    const int qx = x + k * Dx[d], qy = y + k * Dy[d];
    if (k == 0 || !Inside(qx, qy) || At(qx, qy) != 0) continue;
    Cell(qx, qy) = 1;
    // Six is no five here. The cells come out in ascending k, which StraightFour needs for its
    // subtraction.
    if (Run(x, y, d, 1) == 5) cells.push_back(k);
    Cell(qx, qy) = 0;
  }
  return cells;
}

// Two cells that complete a five, five apart, are the ends of one straight four; any other
// cells that do are fours of their own (X.XXX.X holds two).
int Referee::Fours(int x, int y, int d) {
  const std::vector<int> cells = FiveCells(x, y, d);
  return StraightFour(x, y, d) ? 1 : static_cast<int>(cells.size());
}

bool Referee::StraightFour(int x, int y, int d) {
  const std::vector<int> cells = FiveCells(x, y, d);
  // Stones at k = 0 to 3 with both ends open are completed at -1 and 4, and 4 - (-1) = 5.
  return cells.size() == 2 && cells[1] - cells[0] == 5;
}

// A three: one more stone of Black along the line, itself allowed, makes a straight four.
bool Referee::Three(int x, int y, int d) {
  for (int k = -4; k <= 4; ++k) {
    const int qx = x + k * Dx[d], qy = y + k * Dy[d];
    if (k == 0 || !Inside(qx, qy) || At(qx, qy) != 0) continue;
    Cell(qx, qy) = 1;
    const bool four = StraightFour(x, y, d);
    Cell(qx, qy) = 0;
    // The trial stone is off again by now, but the one at x,y still stands. Each nested call
    // therefore has one more stone on the board, and the recursion ends.
    if (four && ForbiddenForBlack(qx, qy).empty()) return true;
  }
  return false;
}

std::string Referee::ForbiddenForBlack(int x, int y) {
  Cell(x, y) = 1;
  std::string why;
  bool five = false, overline = false;
  int fours = 0, threes = 0;
  for (int d = 0; d < 4; ++d) {
    const int run = Run(x, y, d, 1);
    five = five || run == 5;
    overline = overline || run > 5;
  }
  // A line that holds a four is no three as well: the four and a three elsewhere are allowed.
  int foursAlong[4] = {0, 0, 0, 0};
  if (!five && !overline) {
    for (int d = 0; d < 4; ++d) fours += foursAlong[d] = Fours(x, y, d);
  }
  // Two fours already settle the answer, so the recursive search for threes is left out.
  if (!five && !overline && fours < 2) {
    for (int d = 0; d < 4; ++d) threes += foursAlong[d] == 0 && Three(x, y, d) ? 1 : 0;
  }
  // Five comes first: a move that makes five on one line and six on another is allowed.
  if (five) {
    why = "";
  } else if (overline) {
    why = "overline";
  } else if (fours >= 2) {
    why = "double four";
  } else if (threes >= 2) {
    why = "double three";
  }
  Cell(x, y) = 0;
  return why;
}

EloEstimate EstimateElo(int wins, int draws, int losses) {
  const double n = wins + draws + losses;
  EloEstimate e{};
  if (n <= 0) return {0.5, 0, -INFINITY, INFINITY};
  constexpr double Z = 1.959964;  // two-sided 95 %
  e.score = (wins + 0.5 * draws) / n;
  e.elo = EloOfScore(e.score);
  if (e.score >= 1) {
    // Ten wins out of ten give 10 / (10 + 3.84) = 0.72, a lower bound of about +166.
    e.low = EloOfScore(n / (n + Z * Z)), e.high = INFINITY;
  } else if (e.score <= 0) {
    e.low = -INFINITY, e.high = EloOfScore(Z * Z / (n + Z * Z));
  } else {
    const double s = e.score;
    const double variance =
        (wins * (1 - s) * (1 - s) + draws * (0.5 - s) * (0.5 - s) + losses * s * s) / n;
    // Six wins, two draws and two losses: score 0.7, variance 0.16, spread 1.96 * sqrt(0.016) =
    // 0.25, so the scores run from 0.45 to 0.95. A bound past 0 or 1 becomes infinite in
    // EloOfScore.
    const double spread = Z * std::sqrt(variance / n);
    e.low = EloOfScore(s - spread), e.high = EloOfScore(s + spread);
  }
  return e;
}

std::string EloText(double elo) {
  if (std::isinf(elo)) return elo > 0 ? "+inf" : "-inf";
  char text[32];
  // An even score yields -0.0, which would print as "-0"; the swap makes it "+0".
  std::snprintf(text, sizeof text, "%+.0f", elo == 0 ? 0.0 : elo);
  return text;
}

std::string GameSgf(const GameRecord& game) {
  // Indexed by the rule number, so 2 and 3 only hold places; game.rule must lie from 0 to 4.
  static const char* const RuleNames[] = {"freestyle", "exact five", "", "", "renju"};
  std::string sgf = "(;FF[4]GM[4]CA[UTF-8]AP[quintrix-brain-match]SZ[" +
                    std::to_string(game.width) +
                    (game.width == game.height ? "" : ":" + std::to_string(game.height)) + "]";
  sgf += std::string("RU[") + RuleNames[game.rule] + "]PB[" + SgfText(game.black) + "]PW[" +
         SgfText(game.white) + "]RE[";
  sgf += game.winner == 0 ? "Draw" : std::string(game.winner == 1 ? "B+" : "W+");
  if (game.winner != 0 && !game.reason.empty()) sgf += "F";
  sgf += "]";
  if (!game.reason.empty()) sgf += "C[" + SgfText(game.reason) + "]";
  for (size_t i = 0; i < game.moves.size(); ++i) {
    sgf += std::string(i % 2 == 0 ? ";B[" : ";W[") + SgfCoordinate(game.moves[i].x) +
           SgfCoordinate(game.moves[i].y) + "]";
  }
  return sgf + ")\n";
}

std::string GamePsq(const GameRecord& game) {
  std::string psq = "Piskvorky " + std::to_string(game.width) + "x" + std::to_string(game.height) +
                    ", 11:11, 0\n";
  for (const GameRecord::Move& move : game.moves) {
    // Cell 0,0 played in 12 ms becomes "1,1,12".
    psq += std::to_string(move.x + 1) + "," + std::to_string(move.y + 1) + "," +
           std::to_string(move.ms) + "\n";
  }
  return psq + game.black + "\n" + game.white + "\n";
}

bool ParseOpenings(const std::string& text, std::vector<std::vector<std::pair<int, int>>>& openings,
                   std::string& problem) {
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    line = line.substr(0, line.find('#'));
    for (char& ch : line) {
      if (ch == ',' || ch == '\t' || ch == '\r') ch = ' ';
    }
    std::istringstream words(line);
    std::vector<int> numbers;
    std::string word;
    while (words >> word) {
      size_t used = 0;
      int value = 0;
      try {
        value = std::stoi(word, &used);
      } catch (...) {
        used = 0;
      }
      // stoi stops at the first foreign character: "3x" uses 1 of 2 and is refused. A word that
      // throws has used 0, which matches no word's size.
      if (used != word.size() || value < -30 || value > 30) {
        problem = "line " + std::to_string(number) + ": \"" + word + "\" is no offset";
        return false;
      }
      numbers.push_back(value);
    }
    if (numbers.empty()) continue;
    if (numbers.size() % 2 != 0) {
      problem = "line " + std::to_string(number) + ": the offsets do not come in pairs";
      return false;
    }
    std::vector<std::pair<int, int>> opening;
    for (size_t i = 0; i < numbers.size(); i += 2) opening.emplace_back(numbers[i], numbers[i + 1]);
    // Openings are appended, and those of earlier lines stay when a later line fails.
    openings.push_back(opening);
  }
  if (openings.empty()) problem = "no opening in it";
  return !openings.empty();
}
