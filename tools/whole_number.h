// Command-line values of the game's tools.
#pragma once

#include <charconv>
#include <string>

// The whole text is a whole number from low to high.
inline bool IsWholeNumber(const std::string& text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && at == end && value >= low && value <= high;
}
