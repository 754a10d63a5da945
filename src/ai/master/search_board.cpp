#include "ai/master/search_board.h"

#include <algorithm>

namespace master {

namespace {

// The two bits of a line key for the cell at offset -5..-1, 1..5 from the centre.
int KeySlot(int offset) {
  return offset < 0 ? offset + 5 : offset + 4;
}

// The length of the row of color's stones through the centre of an eleven-cell line.
int RunThroughCentre(const int* line, int color) {
  int length = 1;
  for (int i = 4; i >= 0 && line[i] == color; --i) ++length;
  for (int i = 6; i <= 10 && line[i] == color; ++i) ++length;
  return length;
}

// What a free cell's lines are worth to a player, by pattern: the evaluation's and the move
// order's unit.
constexpr int kPatternValue[] = {0, 2, 6, 8, 28, 32, 120, 120, 600, 0};

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

PatternTable::PatternTable(MasterRule rule) : rule_(rule), table_(size_t{1} << 20, kUnknown) {}

uint8_t PatternTable::Compute(uint32_t key) {
  return static_cast<uint8_t>(Classify(key, kBlack) | (Classify(key, kWhite) << 4));
}

Pattern PatternTable::Classify(uint32_t key, int color) {
  int line[11];
  for (int i = 0; i < 11; ++i) {
    if (i == 5) continue;
    line[i] = (key >> (2 * KeySlot(i - 5))) & 3;
  }
  line[5] = color;
  const bool exact =
      rule_ == MasterRule::ExactFive || (rule_ == MasterRule::Renju && color == kBlack);
  auto five = [&](int length) { return exact ? length == 5 : length >= 5; };
  const int run = RunThroughCentre(line, color);
  if (five(run)) return kFive;
  if (run >= 6 && rule_ == MasterRule::Renju && color == kBlack) return kOverline;

  // The cells that would make five with the centre.
  int wins[10], count = 0;
  for (int i = 0; i < 11; ++i) {
    if (line[i] != 0) continue;
    line[i] = color;
    if (five(RunThroughCentre(line, color))) wins[count++] = i;
    line[i] = 0;
  }
  if (count >= 2) {
    // A flex four is four in a row with both ends free; anything else is two separate fours.
    for (int a = 0; a < count; ++a)
      for (int b = a + 1; b < count; ++b)
        if (wins[b] - wins[a] == 5) return kFlex4;
    return kFourFour;
  }
  if (count == 1) return kBlock4;

  // A three or a two is what one more stone makes into a four or a three.
  Pattern best = kNone;
  const int shift = color == kBlack ? 0 : 4;
  for (int i = 0; i < 11; ++i) {
    if (line[i] != 0) continue;
    const auto next = static_cast<Pattern>(
        (Get(key | (static_cast<uint32_t>(color) << (2 * KeySlot(i - 5)))) >> shift) & 15);
    Pattern now = kNone;
    if (next == kFlex4) {
      now = kFlex3;
    } else if (next == kBlock4 || next == kFourFour) {
      now = kBlock3;
    } else if (next == kFlex3) {
      now = kFlex2;
    } else if (next == kBlock3) {
      now = kBlock2;
    }
    best = std::max(best, now);
  }
  return best;
}

SearchBoard::SearchBoard(int width, int height, MasterRule rule)
    : width_(std::clamp(width, MasterSmallestSide, MasterLargestSide)),
      height_(std::clamp(height, MasterSmallestSide, MasterLargestSide)),
      stride_(width_ + 2 * kPad),
      rule_(rule),
      table_(rule) {
  BuildCombinations();
  direction_ = {1, stride_, stride_ + 1, stride_ - 1};
  const size_t cells = static_cast<size_t>(stride_) * (height_ + 2 * kPad);
  stone_.assign(cells, kWall);
  key_.assign(cells * 4, 0);
  pattern_.assign(cells * 4, 0);
  for (auto& c : class_) c.assign(cells, kQuiet);
  for (auto& v : value_) v.assign(cells, 0);
  suspect_.assign(cells, 0);
  neighbours_.assign(cells, 0);
  // The same numbers in every engine, so that a position's hash does not depend on the engine.
  uint64_t seed = 0x5155494e54524958ull;
  for (auto& z : zobrist_) {
    z.resize(cells);
    for (auto& v : z) v = SplitMix(seed);
  }
  Clear();
}

void SearchBoard::Clear() {
  std::fill(stone_.begin(), stone_.end(), kWall);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) stone_[Cell(x, y)] = 0;
  std::fill(neighbours_.begin(), neighbours_.end(), 0);
  history_.clear();
  moves_.clear();
  hash_ = 0;
  box_x0_ = box_y0_ = 0;
  box_x1_ = box_y1_ = -1;
  RebuildKeys();
}

void SearchBoard::RebuildKeys() {
  value_sum_[0] = value_sum_[1] = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const int cell = Cell(x, y);
      for (int d = 0; d < 4; ++d) {
        uint32_t key = 0;
        for (int k = -5; k <= 5; ++k) {
          if (k == 0) continue;
          key |= static_cast<uint32_t>(stone_[cell + k * direction_[d]]) << (2 * KeySlot(k));
        }
        key_[cell * 4 + d] = key;
      }
      class_[0][cell] = class_[1][cell] = kQuiet;
      value_[0][cell] = value_[1][cell] = 0;
      suspect_[cell] = 0;
      if (stone_[cell] == 0) UpdateAll(cell);
    }
  }
}

void SearchBoard::Area(int& x0, int& y0, int& x1, int& y1) const {
  if (box_x1_ < 0) {
    x0 = width_ / 2, y0 = height_ / 2, x1 = x0, y1 = y0;
    return;
  }
  x0 = std::max(0, box_x0_ - 2);
  y0 = std::max(0, box_y0_ - 2);
  x1 = std::min(width_ - 1, box_x1_ + 2);
  y1 = std::min(height_ - 1, box_y1_ + 2);
}

// What four line patterns make together for one player: class, value and whether renju's
// double-three test is needed.
SearchBoard::Combination SearchBoard::Combine(const Pattern* patterns, int color) const {
  int counts[10] = {};
  int value = 0;
  for (int d = 0; d < 4; ++d) {
    ++counts[patterns[d]];
    value += kPatternValue[patterns[d]];
  }
  const int fours = counts[kBlock4] + counts[kFlex4] + 2 * counts[kFourFour];
  const int threes = counts[kFlex3];
  const bool renju_black = rule_ == MasterRule::Renju && color == kBlack;
  CellClass c = kQuiet;
  if (counts[kFive]) {
    c = kMakesFive;
  } else if (renju_black && (counts[kOverline] || fours >= 2)) {
    c = kForbidden;
  } else if (counts[kFlex4] || fours >= 2) {
    c = kWinningFour;
  } else if (fours && threes) {
    c = kFourThree;
  } else if (fours) {
    c = kFour;
  } else if (threes >= 2) {
    c = kDoubleThree;
  } else if (threes) {
    c = kThree;
  }
  // Two threats at once are worth more than the two apart.
  if (c == kFourThree || c == kDoubleThree) value += 60;
  if (c == kForbidden) value = 0;
  const bool suspect = renju_black && threes >= 2 && c != kMakesFive && c != kForbidden;
  return {c, suspect, static_cast<int16_t>(value)};
}

void SearchBoard::BuildCombinations() {
  for (int color = kBlack; color <= kWhite; ++color) {
    combination_[color - 1].resize(kCombinations);
    for (int index = 0; index < kCombinations; ++index) {
      Pattern patterns[4];
      for (int d = 0, rest = index; d < 4; ++d, rest /= kPatternCount)
        patterns[d] = static_cast<Pattern>(rest % kPatternCount);
      combination_[color - 1][index] = Combine(patterns, color);
    }
  }
}

// A free cell's class and value for both players from its four line patterns.
void SearchBoard::Classify(int cell) {
  for (int color = kBlack; color <= kWhite; ++color) {
    int index = 0;
    for (int d = 3; d >= 0; --d) index = index * kPatternCount + LinePattern(cell, d, color);
    const Combination& c = combination_[color - 1][index];
    class_[color - 1][cell] = c.cell_class;
    value_sum_[color - 1] += c.value - value_[color - 1][cell];
    value_[color - 1][cell] = c.value;
    if (color == kBlack) suspect_[cell] = c.suspect;
  }
}

// The free cell's pattern in one direction from its line key, and what follows from it.
void SearchBoard::Update(int cell, int d) {
  const uint8_t both = table_.Get(key_[cell * 4 + d]);
  if (pattern_[cell * 4 + d] == both) return;
  pattern_[cell * 4 + d] = both;
  Classify(cell);
}

void SearchBoard::UpdateAll(int cell) {
  for (int d = 0; d < 4; ++d) pattern_[cell * 4 + d] = table_.Get(key_[cell * 4 + d]);
  Classify(cell);
}

// A cell that turned from free to taken no longer counts.
void SearchBoard::Refresh(int cell) {
  for (int color = kBlack; color <= kWhite; ++color) {
    value_sum_[color - 1] -= value_[color - 1][cell];
    value_[color - 1][cell] = 0;
    class_[color - 1][cell] = kQuiet;
  }
  suspect_[cell] = 0;
}

// A stone of color put on the cell (sign 1) or taken off it (-1): the keys of the lines through
// it and of the free cells on them, and the neighbour counts.
void SearchBoard::Touch(int cell, int color, int sign) {
  for (int d = 0; d < 4; ++d) {
    const int step = direction_[d];
    for (int k = 1; k <= 5; ++k) {
      for (int side = -1; side <= 1; side += 2) {
        const int other = cell + side * k * step;
        if (stone_[other] == kWall) continue;
        const uint32_t bits = static_cast<uint32_t>(color) << (2 * KeySlot(-side * k));
        key_[other * 4 + d] += sign > 0 ? bits : 0u - bits;
        if (stone_[other] == 0) Update(other, d);
      }
    }
  }
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) neighbours_[cell + dy * stride_ + dx] += sign;
}

void SearchBoard::Make(int cell, int color) {
  history_.push_back({cell, box_x0_, box_y0_, box_x1_, box_y1_});
  moves_.push_back(cell);
  stone_[cell] = static_cast<uint8_t>(color);
  hash_ ^= zobrist_[color - 1][cell];
  const int x = X(cell), y = Y(cell);
  if (box_x1_ < 0) {
    box_x0_ = box_x1_ = x;
    box_y0_ = box_y1_ = y;
  } else {
    box_x0_ = std::min(box_x0_, x), box_x1_ = std::max(box_x1_, x);
    box_y0_ = std::min(box_y0_, y), box_y1_ = std::max(box_y1_, y);
  }
  Refresh(cell);
  Touch(cell, color, 1);
}

void SearchBoard::Unmake() {
  const Undo undo = history_.back();
  history_.pop_back();
  moves_.pop_back();
  const int cell = undo.cell;
  const int color = stone_[cell];
  stone_[cell] = 0;
  hash_ ^= zobrist_[color - 1][cell];
  box_x0_ = undo.x0, box_y0_ = undo.y0, box_x1_ = undo.x1, box_y1_ = undo.y1;
  Touch(cell, color, -1);
  UpdateAll(cell);
}

bool SearchBoard::Forbidden(int cell, int depth) {
  if (rule_ != MasterRule::Renju || stone_[cell] != 0) return false;
  const CellClass c = class_[0][cell];
  if (c == kForbidden) return true;
  if (!suspect_[cell]) return false;
  // Deep chains of threes that hang on each other are rare; past a few the threes count.
  if (depth >= 4) return true;
  Pattern before[4];
  for (int d = 0; d < 4; ++d) before[d] = LinePattern(cell, d, kBlack);
  Make(cell, kBlack);
  int real = 0;
  for (int d = 0; d < 4 && real < 2; ++d) {
    if (before[d] != kFlex3) continue;
    for (int k = -4; k <= 4; ++k) {
      const int other = cell + k * direction_[d];
      if (k == 0 || stone_[other] != 0) continue;
      if (LinePattern(other, d, kBlack) == kFlex4 && !Forbidden(other, depth + 1)) {
        ++real;
        break;
      }
    }
  }
  Unmake();
  return real >= 2;
}

bool SearchBoard::WinsThrough(int cell) const {
  const int color = stone_[cell];
  if (color != kBlack && color != kWhite) return false;
  const bool exact =
      rule_ == MasterRule::ExactFive || (rule_ == MasterRule::Renju && color == kBlack);
  for (int d = 0; d < 4; ++d) {
    int length = 1;
    for (int p = cell + direction_[d]; stone_[p] == color; p += direction_[d]) ++length;
    for (int p = cell - direction_[d]; stone_[p] == color; p -= direction_[d]) ++length;
    if (exact ? length == 5 : length >= 5) return true;
  }
  return false;
}

}  // namespace master
