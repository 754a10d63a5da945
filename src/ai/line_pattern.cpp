#include "ai/line_pattern.h"

#include <cmath>

#include "core/board.h"
#include "settings/options.h"

namespace {

// One player's view of the four lines of nine cells through the evaluated cell.
using LineSet = std::string[4];

constexpr float FourBonus = 131072;  // 2 x 4^8: twice a stretch of four stones
constexpr float ThreeMalus = 13122;  // 2 x 3^8: twice a stretch of three stones

// Cell k (1 to 9) of direction d (1 to 4): the diagonal up to the right, the row, the diagonal
// down to the right, the column.
int16_t LineCell(int column, int row, int d, int k) {
  switch (d) {
    case 1:
      return Board(column - 5 + k, row + 5 - k);
    case 2:
      return Board(column - 5 + k, row);
    case 3:
      return Board(column - 5 + k, row - 5 + k);
    default:
      return Board(column, row - 5 + k);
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

}  // namespace

float CountSymbol(const std::string& text, const std::string& symbol) {
  float count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 1) == symbol) count += 1;
  }
  return count;
}

float DensityScore(float column, float row) {
  const int c = static_cast<int>(column), r = static_cast<int>(row);
  float sum[3] = {0, 0, 0};
  auto visit = [&sum](int16_t code, int distance) {
    if (code == 1 || code == 2) sum[code] += static_cast<float>((5 - distance) * (5 - distance));
  };
  for (int d = 4; d >= 1; --d) {
    for (int i = c - d; i <= c + d; ++i) {
      visit(Board(i, r + d), d);
      visit(Board(i, r - d), d);
    }
    for (int j = r - d + 1; j <= r + d - 1; ++j) {
      visit(Board(c - d, j), d);
      visit(Board(c + d, j), d);
    }
  }
  float t = 0;
  if (CurrentPlayer == 1 || CurrentPlayer == 2) {
    const float own = sum[CurrentPlayer], other = sum[3 - CurrentPlayer];
    switch (Strategy) {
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

float ScoreCell(float column, float row, float weight1, float weight2) {
  const int c = static_cast<int>(column), r = static_cast<int>(row);
  LineSet view1, view2;
  for (int d = 1; d <= 4; ++d) {
    std::string& line = view1[d - 1];
    line.resize(9);
    for (int k = 1; k <= 9; ++k) line[k - 1] = static_cast<char>('0' + LineCell(c, r, d, k));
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
      if (CurrentPlayer == 1 && c1 == 5) c1 = 6;
      score += StretchValue(c1, weight1);
      float c2 = CountSymbol(view2[d].substr(k, 5), "2");
      if (CurrentPlayer == 2 && c2 == 5) c2 = 6;
      score += StretchValue(c2, weight2);
    }
  }

  if (SpecialDensity != 0) score += DensityScore(column, row);
  return score;
}
