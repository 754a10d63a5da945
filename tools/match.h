// What the match runner knows besides the brains' pipes: its referee, the records of the games
// and the Elo difference of a result. The referee has its own reading of the board, apart from
// the game's and the brains', so that a fault in either cannot hide behind the same code.
#pragma once

#include <string>
#include <vector>

// The rules of the tournament tracks, by their INFO rule numbers.
constexpr int FreestyleRule = 0;  // five or more in a row wins
constexpr int ExactFiveRule = 1;  // five in a row wins, six or more does not
constexpr int RenjuRule = 4;      // as exact five for Black, who may not make a forbidden move

class Referee {
 public:
  Referee(int width, int height, int rule);
  bool Inside(int x, int y) const;
  // 0 a free cell, 1 a stone of Black (the player who began), 2 of White.
  int At(int x, int y) const;
  int Stones() const { return stones_; }
  bool Full() const { return stones_ == width_ * height_; }
  // A free cell inside the board gets the player's stone (1 Black, 2 White). Returns true
  // when the stone wins; forbidden says why Black's stone loses under renju ("" when it does
  // not), and a five that is made at the same time wins all the same.
  bool Place(int x, int y, int player, std::string& forbidden);
  // Black's move on a free cell under renju: "overline", "double four", "double three" or ""
  // when it is allowed. The board is as it was afterwards.
  std::string ForbiddenForBlack(int x, int y);

 private:
  int& Cell(int x, int y) { return cells_[static_cast<size_t>(y * width_ + x)]; }
  // The player's stones in a row through x,y along direction d, the stone at x,y counted.
  int Run(int x, int y, int d, int player) const;
  bool Wins(int run, int player) const;
  // The free cells along direction d that give Black at x,y a five of exactly five stones.
  std::vector<int> FiveCells(int x, int y, int d);
  int Fours(int x, int y, int d);
  bool StraightFour(int x, int y, int d);
  bool Three(int x, int y, int d);
  int width_, height_, rule_, stones_ = 0;
  std::vector<int> cells_;
};

// Score and Elo difference of a result over its games: the Elo from the score, the interval
// from the spread of the games' results (normal approximation). At 0 % or 100 % the spread says
// nothing, and the open bound is Wilson's; the Elo itself is then infinite.
struct EloEstimate {
  double score;      // from 0 to 1
  double elo;        // may be +inf or -inf
  double low, high;  // the 95 % interval, may be infinite
};
EloEstimate EstimateElo(int wins, int draws, int losses);
// "+123", "-45", "+inf", "-inf".
std::string EloText(double elo);

// One game as the record files keep it. Cells count from 0; ms is the time a move took.
struct GameRecord {
  int width = 15, height = 15, rule = 0;
  std::string black, white;  // the brains' names
  struct Move {
    int x, y;
    int ms;
  };
  std::vector<Move> moves;
  int winner = 0;      // 0 a draw, 1 Black, 2 White
  std::string reason;  // how it ended besides a five or a full board: a foul, a forbidden move
};
// The game in SGF (FF[4], GM[4]): the game tree of one game, ending in a line end.
std::string GameSgf(const GameRecord& game);
// The game in PSQ: a header line, a line per move (cells counted from 1, as there), the names.
std::string GamePsq(const GameRecord& game);

// Openings: one a line, the stones of Black and White by turns as offsets from the middle of the
// board, "X,Y" pairs ("0,0 1,-1 1,1"; commas or spaces between the numbers, # comments).
// Returns false and says why (file and line) when a line is not such a list.
bool ParseOpenings(const std::string& text, std::vector<std::vector<std::pair<int, int>>>& openings,
                   std::string& problem);
