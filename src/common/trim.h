// Helpers that every part of the game and its tools may use: they depend on nothing but the
// standard library, so including them never turns an import the wrong way round.
#pragma once

#include <string_view>

// The text without the blanks at either end: spaces, tabs and carriage returns (a line read from
// a file written on DOS), unless other blanks are named.
inline std::string_view Trim(std::string_view text, std::string_view blanks = " \t\r") {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
