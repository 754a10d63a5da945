// The menu files' scrambled form, shared by the game and the tool that writes the files.
//
// A character's code is written as three decimal digits; each digit is hidden in one stored
// byte, as that byte's digit number MenuCarrierDigit. The byte's other two digits are noise,
// so the files do not show their texts to a casual look.
#include <cstdint>
#include <string>

#include "ui/menu_bar.h"

namespace {

constexpr int PlaceValue[3] = {100, 10, 1};
// The hundreds digit of a byte never exceeds 2, so it could not carry every digit.
static_assert(MenuCarrierDigit == 1 || MenuCarrierDigit == 2);

int CarriedDigit(uint8_t stored) {
  return stored / PlaceValue[MenuCarrierDigit] % 10;
}

// The noise of the stored byte at this position: a fixed pseudo-random sequence, so that a
// menu file comes out the same at every build.
int Noise(size_t position) {
  uint32_t state = static_cast<uint32_t>(position) * 2654435761u + 0x9E3779B9u;
  state ^= state >> 15;
  state *= 0x2C1B3C6Du;
  state ^= state >> 12;
  return static_cast<int>(state % 1000);
}

// One of the bytes 0 to 255 that carry the digit, picked by the noise.
uint8_t CarryingByte(int digit, size_t position) {
  int carriers = 0;
  for (int value = 0; value <= 255; ++value) carriers += CarriedDigit(value) == digit;
  int pick = Noise(position) % carriers;
  for (int value = 0;; ++value) {
    if (CarriedDigit(value) == digit && pick-- == 0) return static_cast<uint8_t>(value);
  }
}

}  // namespace

std::string DecodeMenuField(const std::string& stored) {
  std::string text;
  for (size_t i = 0; i + 3 <= stored.size(); i += 3) {
    int code = 0;
    for (size_t j = 0; j < 3; ++j) {
      code = 10 * code + CarriedDigit(static_cast<uint8_t>(stored[i + j]));
    }
    // Three digits can spell up to 999; no character has such a code, so a damaged field reads
    // as character 0, like a missing record.
    text += static_cast<char>(code <= 255 ? code : 0);
  }
  return text;
}

std::string EncodeMenuField(const std::string& text, int characters) {
  std::string stored;
  for (int i = 0; i < characters; ++i) {
    const int code = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
    for (int place = 0; place < 3; ++place) {
      const int digit = code / PlaceValue[place] % 10;
      stored += static_cast<char>(CarryingByte(digit, stored.size()));
    }
  }
  return stored;
}
