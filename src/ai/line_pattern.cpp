#include "ai/line_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "settings/options.h"

namespace {

// One player's view of the four lines of nine cells through the evaluated cell.
using LineSet = std::string[4];

constexpr float FourBonus = 131072;  // 2 x 4^8: twice a stretch of four stones
constexpr float ThreeMalus = 13122;  // 2 x 3^8: twice a stretch of three stones

// Cell k (1 to 9) of direction d (1 to 4): the diagonal up to the right, the row, the diagonal
// down to the right, the column.
int16_t LineCell(const Field& field, int column, int row, int d, int k) {
  switch (d) {
    case 1:
      return field(column - 5 + k, row + 5 - k);
    case 2:
      return field(column - 5 + k, row);
    case 3:
      return field(column - 5 + k, row - 5 + k);
    default:
      return field(column, row - 5 + k);
  }
}

bool Contains(const std::string& line, const char* pattern) {
  return line.find(pattern) != std::string::npos;
}

// Seen from the centre, the first opponent stone on each side and all beyond it are a wall.
void BlockBehindOpponent(std::string& line, char opponent) {
  bool right = false, left = false;
  for (int k = 1; k <= 4; ++k) {
    if (line[4 + k] == opponent) right = true;
    if (line[4 - k] == opponent) left = true;
    if (right) line[4 + k] = '9';
    if (left) line[4 - k] = '9';
  }
}

float Power(float base, int exponent) {
  float result = 1;
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

float StretchValue(float count, float weight) {
  return Power(count, 8) + Power(count, 4) * weight;
}

// What the tables know of one player's view of a line: its patterns and its five stretches.
enum LinePattern : uint8_t { OpenThree = 1, OpenFour = 2, DeadFour = 4, DeadThree = 8 };
struct LineValue {
  int32_t eighths;  // the sum of count^8 over the stretches
  int16_t fourths;  // the sum of count^4
  uint8_t fives;    // the stretches holding five stones
  uint8_t patterns;
};

// The view of a line that a key (core/field.h) describes, read as the digit scorer reads it
// after blocking, with the player's stone "1" in the middle: beyond the first wall on each
// side, everything is a wall.
LineValue ValueOfLine(uint16_t key) {
  char line[9];
  line[4] = '1';
  for (int side = 0; side < 2; ++side) {
    bool walled = false;
    for (int j = 1; j <= 4; ++j) {
      const int cls = (key >> (8 * side + 2 * (j - 1))) & 3;
      walled = walled || cls == WallClass;
      line[side == 0 ? 4 - j : 4 + j] = walled ? '9' : "081"[cls];
    }
  }
  const std::string_view text(line, 9);
  LineValue value{};
  auto found = [&text](const char* pattern) { return text.find(pattern) != text.npos; };
  value.patterns =
      static_cast<uint8_t>((found("011110") ? OpenFour : 0) | (found("01110") ? OpenThree : 0) |
                           (found("911119") ? DeadFour : 0) | (found("91119") ? DeadThree : 0));
  for (int k = 0; k < 5; ++k) {
    const int count = static_cast<int>(std::count(line + k, line + k + 5, '1'));
    const int fourth = count * count * count * count;
    value.eighths += fourth * fourth;
    value.fourths = static_cast<int16_t>(value.fourths + fourth);
    value.fives = static_cast<uint8_t>(value.fives + (count == 5));
  }
  return value;
}

// Every key's value, worked out on first use (or by PrepareLineValues).
const LineValue* LineValues() {
  static const std::vector<LineValue> values = [] {
    std::vector<LineValue> all(65536);
    for (size_t key = 0; key < all.size(); ++key)
      all[key] = ValueOfLine(static_cast<uint16_t>(key));
    return all;
  }();
  return values.data();
}

// A stretch of five counts as six for the player to move: what that adds to count^8 and count^4.
constexpr int32_t SixthEighth = 1679616 - 390625;
constexpr int32_t SixthFourth = 1296 - 625;

// What one direction's fours and dead threes add, and the size of those terms, for the
// patterns found in either view.
struct PatternTerm {
  int32_t total, magnitude;
};
constexpr int32_t FourTerm = static_cast<int32_t>(FourBonus);
constexpr auto PatternTerms = [] {
  std::array<PatternTerm, 16> terms{};
  for (int both = 0; both < 16; ++both) {
    const int32_t open = both & OpenFour ? FourTerm : 0, dead = both & DeadFour ? FourTerm : 0;
    const int32_t three = both & DeadThree ? static_cast<int32_t>(ThreeMalus) : 0;
    terms[both] = {open - dead - three, open + dead + three};
  }
  return terms;
}();

// What ScoreCell reads besides the keys, read once for any number of cells: the weights as
// whole numbers, what a stretch of five adds for the player to move, and the density factors
// on each player's kept stone weights (DensityScore in whole numbers: Balanced 3 x (S1 + S2),
// Defensive 4 x other + 2 x own, Offensive 4 x own + 2 x other).
struct Scoring {
  int32_t weight[2], six[2], density[2];
  const LineValue* values;
};

Scoring PrepareScoring(const ComputerTurn& turn, float weight1, float weight2) {
  Scoring s{};
  s.weight[0] = static_cast<int32_t>(weight1), s.weight[1] = static_cast<int32_t>(weight2);
  const int player = turn.player, strategy = turn.settings.strategy;
  for (int p = 0; p < 2; ++p) {
    if (player == p + 1) s.six[p] = SixthEighth + s.weight[p] * SixthFourth;
  }
  if (turn.settings.density != 0 && (player == 1 || player == 2)) {
    const int32_t own = strategy == 0 ? 3 : strategy == 1 ? 2 : strategy == 2 ? 4 : 0;
    const int32_t other = strategy == 0 ? 3 : strategy == 1 ? 4 : strategy == 2 ? 2 : 0;
    s.density[player - 1] = own, s.density[2 - player] = other;
  }
  s.values = LineValues();
  return s;
}

bool UsualWeight(float w) {
  return w == -1 || w == 0 || w == 1;
}

// The sum of a cell's terms, or false when a partial sum could pass 2^24.
[[gnu::always_inline]] inline bool SumFromKeys(const Field& field, const Scoring& s, int at,
                                               int32_t& total) {
  const CellLineKeys& keys = field.LineKeys(at);
  int32_t magnitude = 0, openThrees[2] = {0, 0};
  total = 0;
  for (int d = 0; d < 4; ++d) {
    const LineValue& view1 = s.values[keys.key[d][0]];
    const LineValue& view2 = s.values[keys.key[d][1]];
    // Fours and dead threes count once per direction, whichever view has them.
    const PatternTerm& term = PatternTerms[view1.patterns | view2.patterns];
    openThrees[0] += view1.patterns & OpenThree;
    openThrees[1] += view2.patterns & OpenThree;
    const int32_t stretches = view1.eighths + s.weight[0] * view1.fourths + view1.fives * s.six[0] +
                              view2.eighths + s.weight[1] * view2.fourths + view2.fives * s.six[1];
    total += term.total + stretches;
    magnitude += term.magnitude + stretches;
  }
  // Open threes pay from the second direction on, each player's counted over all four.
  const int32_t threes = FourTerm * ((openThrees[0] > 0 ? openThrees[0] - 1 : 0) +
                                     (openThrees[1] > 0 ? openThrees[1] - 1 : 0));
  const int16_t* weights = field.NearStoneWeight(at);
  const int32_t density = s.density[0] * weights[0] + s.density[1] * weights[1];
  total += threes + density;
  magnitude += threes + density;
  return magnitude <= (1 << 24);
}

}  // namespace

void PrepareLineValues() {
  LineValues();
}

float CountSymbol(const std::string& text, const std::string& symbol) {
  float count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 1) == symbol) count += 1;
  }
  return count;
}

ComputerTurn GameTurn() {
  return {CurrentPlayer, MoveCount, {ComputerIQ, Strategy, SpecialDensity}};
}

float DensityScore(float column, float row) {
  return DensityScore(GameField, GameTurn(), column, row);
}

float DensityScore(const Field& field, const ComputerTurn& turn, float column, float row) {
  const int c = static_cast<int>(column), r = static_cast<int>(row);
  float sum[3] = {0, 0, 0};
  auto visit = [&sum](int16_t code, int distance) {
    if (code == 1 || code == 2) sum[code] += static_cast<float>((5 - distance) * (5 - distance));
  };
  for (int d = 4; d >= 1; --d) {
    for (int i = c - d; i <= c + d; ++i) {
      visit(field(i, r + d), d);
      visit(field(i, r - d), d);
    }
    for (int j = r - d + 1; j <= r + d - 1; ++j) {
      visit(field(c - d, j), d);
      visit(field(c + d, j), d);
    }
  }
  float t = 0;
  const int player = turn.player;
  if (player == 1 || player == 2) {
    const float own = sum[player], other = sum[3 - player];
    switch (turn.settings.strategy) {
      case 0:
        t = 1.5f * sum[1] + 1.5f * sum[2];
        break;
      case 1:
        t = 2 * other + own;
        break;
      case 2:
        t = 2 * own + other;
        break;
      default:
        break;
    }
  }
  return std::nearbyint(2 * t);
}

float ScoreCellFromDigits(const Field& field, const ComputerTurn& turn, float column, float row,
                          float weight1, float weight2) {
  const int c = static_cast<int>(column), r = static_cast<int>(row);
  LineSet view1, view2;
  for (int d = 1; d <= 4; ++d) {
    std::string& line = view1[d - 1];
    line.resize(9);
    for (int k = 1; k <= 9; ++k) line[k - 1] = static_cast<char>('0' + LineCell(field, c, r, d, k));
    view2[d - 1] = line;
    view1[d - 1][4] = '1';
    view2[d - 1][4] = '2';
  }

  float score = 0;
  float openThrees1 = 0, openThrees2 = 0;
  for (int d = 0; d < 4; ++d) {
    std::string& line1 = view1[d];
    std::string& line2 = view2[d];
    BlockBehindOpponent(line1, '2');
    BlockBehindOpponent(line2, '1');
    if (Contains(line1, "011110") || Contains(line2, "022220")) score += FourBonus;
    if (Contains(line1, "01110")) {
      openThrees1 += 1;
      if (openThrees1 >= 2) score += FourBonus;
    }
    if (Contains(line2, "02220")) {
      openThrees2 += 1;
      if (openThrees2 >= 2) score += FourBonus;
    }
    if (Contains(line1, "911119") || Contains(line2, "922229")) score -= FourBonus;
    if (Contains(line1, "91119") || Contains(line2, "92229")) score -= ThreeMalus;
  }

  for (int d = 0; d < 4; ++d) {
    for (int k = 0; k < 5; ++k) {
      float c1 = CountSymbol(view1[d].substr(k, 5), "1");
      if (turn.player == 1 && c1 == 5) c1 = 6;
      score += StretchValue(c1, weight1);
      float c2 = CountSymbol(view2[d].substr(k, 5), "2");
      if (turn.player == 2 && c2 == 5) c2 = 6;
      score += StretchValue(c2, weight2);
    }
  }

  if (turn.settings.density != 0) score += DensityScore(field, turn, column, row);
  return score;
}

// The same score from the kept line keys and stone weights. Every term is a whole number, so
// the sum is exact in any order as long as no partial sum can pass 2^24; beyond that, and for
// weights other than -1, 0 and +1, the digit scorer adds the terms in its own order.
float ScoreCell(const Field& field, const ComputerTurn& turn, float column, float row,
                float weight1, float weight2) {
  const int at = CellIndex(static_cast<int>(column), static_cast<int>(row));
  int32_t total = 0;
  if (UsualWeight(weight1) && UsualWeight(weight2) &&
      SumFromKeys(field, PrepareScoring(turn, weight1, weight2), at, total)) {
    return static_cast<float>(total);
  }
  return ScoreCellFromDigits(field, turn, column, row, weight1, weight2);
}

float ScoreCell(float column, float row, float weight1, float weight2) {
  return ScoreCell(GameField, GameTurn(), column, row, weight1, weight2);
}

void ScoreCellsAt(const Field& field, const ComputerTurn& turn, const int* cells, int count,
                  float weight1, float weight2, float* scores) {
  const bool usual = UsualWeight(weight1) && UsualWeight(weight2);
  const Scoring s = PrepareScoring(turn, usual ? weight1 : 0, usual ? weight2 : 0);
  for (int i = 0; i < count; ++i) {
    int32_t total = 0;
    if (usual && SumFromKeys(field, s, cells[i], total)) {
      scores[i] = static_cast<float>(total);
    } else {
      const float column = static_cast<float>(cells[i] / BoardRows - 3);
      const float row = static_cast<float>(cells[i] % BoardRows - 3);
      scores[i] = ScoreCellFromDigits(field, turn, column, row, weight1, weight2);
    }
  }
}
