// The random generator has a file of its own: the computer player needs it without a clock.
#include <cstring>
#include <random>

#include "platform/pc/clock.h"

namespace {
std::mt19937 Generator{12345};
}  // namespace

void Randomize(float seed) {
  uint32_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  Generator.seed(bits);
}

float Rnd() {
  return static_cast<float>(Generator() >> 8) * (1.0f / 16777216.0f);
}
