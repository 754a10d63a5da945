// The master's board: stones, the line patterns of both players through every free cell and a
// Zobrist hash, all kept up to date move by move so that the search makes and takes back a move
// in a few hundred steps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ai/master/master.h"

namespace master {

constexpr int kBlack = 1;
constexpr int kWhite = 2;
constexpr int kWall = 3;
inline int Other(int color) {
  return 3 - color;
}

// What a stone of one player on a free cell makes of one line through it (the eleven cells
// centred on it), strongest last. A four has one cell left to make five, a flex four two; a
// three is a four one move later, a flex three a flex four. kFourFour is two fours in the one
// line; kOverline is six or more where that is no win.
enum Pattern : uint8_t {
  kNone,
  kBlock2,
  kFlex2,
  kBlock3,
  kFlex3,
  kBlock4,
  kFlex4,
  kFourFour,
  kFive,
  kOverline,
};

// What a stone of one player on a free cell makes of all four lines together.
enum CellClass : uint8_t {
  kQuiet,
  kThree,        // one flex three
  kFour,         // one four
  kDoubleThree,  // two flex threes (for renju's black: maybe forbidden, see Forbidden)
  kFourThree,    // a four and a flex three
  kWinningFour,  // a flex four or two fours: five next move whatever the other does
  kMakesFive,    // five (the win)
  kForbidden,    // renju's black: a double four or an overline
};

// The patterns of every line key (the ten cells around a centre, two bits each), filled in as
// they are first asked for: a game meets only a small part of the million keys.
class PatternTable {
 public:
  explicit PatternTable(MasterRule rule);
  // Black's pattern in the low four bits, white's in the high four.
  uint8_t Get(uint32_t key) {
    uint8_t& entry = table_[key];
    if (entry == kUnknown) entry = Compute(key);
    return entry;
  }

 private:
  static constexpr uint8_t kUnknown = 0xff;
  uint8_t Compute(uint32_t key);
  Pattern Classify(uint32_t key, int color);
  MasterRule rule_;
  std::vector<uint8_t> table_;
};

class SearchBoard {
 public:
  static constexpr int kPad = 5;  // wall cells around the board: a line key looks five cells on
  static constexpr int kMaxCells = (MasterLargestSide + 2 * kPad) * (MasterLargestSide + 2 * kPad);

  SearchBoard(int width, int height, MasterRule rule);
  void Clear();

  int width() const { return width_; }
  int height() const { return height_; }
  MasterRule rule() const { return rule_; }
  int Cell(int x, int y) const { return (y + kPad) * stride_ + x + kPad; }
  int X(int cell) const { return cell % stride_ - kPad; }
  int Y(int cell) const { return cell / stride_ - kPad; }
  bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  int Direction(int d) const { return direction_[d]; }

  int Stone(int cell) const { return stone_[cell]; }
  int StoneCount() const { return static_cast<int>(history_.size()); }
  int LastMove() const { return history_.empty() ? -1 : history_.back().cell; }
  const std::vector<int>& Moves() const { return moves_; }
  uint64_t Hash() const { return hash_; }
  // Stones within two cells (in a 5 x 5 square): the cells worth a look.
  int Neighbours(int cell) const { return neighbours_[cell]; }
  // The stones' bounding box, two cells wider on every side and clipped to the board.
  void Area(int& x0, int& y0, int& x1, int& y1) const;

  void Make(int cell, int color);
  void Unmake();

  Pattern LinePattern(int cell, int d, int color) const {
    return static_cast<Pattern>((pattern_[cell * 4 + d] >> (color == kBlack ? 0 : 4)) & 15);
  }
  CellClass Class(int cell, int color) const { return class_[color - 1][cell]; }
  int Value(int cell, int color) const { return value_[color - 1][cell]; }
  // Whether the class of black's stone here still needs Forbidden (two flex threes in renju).
  bool NeedsRenjuCheck(int cell) const { return suspect_[cell] != 0; }
  // The sum of one player's values over all free cells: the evaluation's material.
  int ValueSum(int color) const { return value_sum_[color - 1]; }

  // Renju's forbidden black moves, with false double threes told apart: a three counts only
  // when the move that makes it a flex four is itself allowed.
  bool Forbidden(int cell) { return Forbidden(cell, 0); }
  // Whether the stone on the cell is part of a winning row for its player.
  bool WinsThrough(int cell) const;

 private:
  struct Undo {
    int cell;
    int x0, y0, x1, y1;
  };
  struct Combination {
    CellClass cell_class;
    bool suspect;
    int16_t value;
  };
  static constexpr int kPatternCount = kOverline + 1;
  static constexpr int kCombinations =
      kPatternCount * kPatternCount * kPatternCount * kPatternCount;
  bool Forbidden(int cell, int depth);
  Combination Combine(const Pattern* patterns, int color) const;
  void BuildCombinations();
  void Touch(int cell, int color, int sign);
  void Classify(int cell);
  void Update(int cell, int d);
  void UpdateAll(int cell);
  void Refresh(int cell);
  void RebuildKeys();

  int width_, height_, stride_;
  MasterRule rule_;
  std::array<int, 4> direction_;
  PatternTable table_;
  std::vector<uint8_t> stone_;
  std::vector<uint32_t> key_;                // per cell and direction
  std::vector<uint8_t> pattern_;             // per cell and direction
  std::vector<Combination> combination_[2];  // per player, by the four patterns
  std::vector<CellClass> class_[2];          // per player
  std::vector<int32_t> value_[2];
  std::vector<uint8_t> suspect_;
  std::vector<uint8_t> neighbours_;
  std::vector<uint64_t> zobrist_[2];
  int value_sum_[2] = {0, 0};
  uint64_t hash_ = 0;
  int box_x0_ = 0, box_y0_ = 0, box_x1_ = -1, box_y1_ = -1;  // the stones' own box
  std::vector<Undo> history_;
  std::vector<int> moves_;
};

}  // namespace master
