// Compiles the readable font picture (data/font.txt) into QUINTRIX.FNT: 128 characters of six
// rows, each row a little-endian 16-bit word with bit 15 as the leftmost pixel.
//
// usage: fontgen font.txt QUINTRIX.FNT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/files.h"

namespace {

constexpr int Characters = 128;
constexpr int Rows = 6;
// The pixels take bits 15 down to 9 of a row's word, and the low nine bits stay 0.
constexpr int Columns = 7;

std::string SourceName;

[[noreturn]] void Fail(int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", SourceName.c_str(), line, message.c_str());
  std::exit(1);
}

// Allows plain digits only, so signs are refused. The limit of three characters keeps the value
// below 1000, so the sum can't overflow before the final range test.
bool ParseCode(const std::string& text, int& code) {
  if (text.empty() || text.size() > 3) return false;
  code = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    code = code * 10 + (c - '0');
  }
  return code < Characters;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave start at the end of the line, and this test keeps them from adding an
    // empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A label, when given, must be the character itself, so a glyph cannot end up under the
// wrong code unnoticed.
bool LabelFits(const std::string& label, int first, int last) {
  // A range can't carry a label, since one label can't match several codes.
  if (first != last) return false;
  // Words splits at blanks, so a space could never arrive as a label and is spelled out instead.
  if (first == ' ') return label == "space";
  return label.size() == 1 && static_cast<unsigned char>(label[0]) == first;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontgen font.txt QUINTRIX.FNT\n");
    return 2;
  }
  SourceName = argv[1];
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "fontgen: cannot open %s\n", argv[1]);
    return 1;
  }
  // All lines are held in memory so that a heading can take the six rows after it by index.
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // A row must be exactly seven characters, so a carriage return left at the end would make it
    // eight and fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }

  uint16_t table[Characters][Rows]{};
  int definedAt[Characters]{};  // source line of each character's picture, 0 while undefined
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    const std::vector<std::string> words = Words(lines[i]);
    // Comments and blank lines are allowed only between glyphs; inside the six rows they fail the
    // row check.
    if (words.empty() || words[0][0] == ';') continue;
    if (words[0] != "char" || words.size() < 2 || words.size() > 3) {
      Fail(lineNumber,
           "expected \"char CODE [label]\" or \"char FIRST-LAST\", found \"" + lines[i] + "\"");
    }
    int first = 0;
    int last = 0;
    // "0-31" splits into 0 and 31. A text such as "-5" leaves an empty first half, which ParseCode
    // refuses.
    const size_t dash = words[1].find('-');
    if (dash == std::string::npos) {
      if (!ParseCode(words[1], first)) Fail(lineNumber, "character code must be 0 to 127");
      last = first;
    } else if (!ParseCode(words[1].substr(0, dash), first) ||
               !ParseCode(words[1].substr(dash + 1), last) || last < first) {
      Fail(lineNumber, "character range must be FIRST-LAST within 0 to 127");
    }
    if (words.size() == 3 && !LabelFits(words[2], first, last)) {
      Fail(lineNumber,
           "label \"" + words[2] + "\" is not the character with code " + std::to_string(first));
    }
    for (int code = first; code <= last; ++code) {
      // Overlapping ranges are caught here too, because every code in a range is marked with its
      // heading line.
      if (definedAt[code] != 0) {
        Fail(lineNumber, "character " + std::to_string(code) + " is already drawn at line " +
                             std::to_string(definedAt[code]));
      }
      definedAt[code] = lineNumber;
    }
    for (int r = 0; r < Rows; ++r) {
      // Moves the outer loop's own index. With a heading at index 9 the rows are 10 to 15, and the
      // outer increment then goes on to 16.
      ++i;
      const int rowLine = static_cast<int>(i) + 1;
      // Must be tested before lines[i] is read. The line reported is the last one in the input.
      if (i >= lines.size()) Fail(rowLine - 1, "glyph ends after " + std::to_string(r) + " rows");
      const std::string& row = lines[i];
      if (row.size() != Columns || row.find_first_not_of("#.") != std::string::npos) {
        Fail(rowLine, "a glyph row is seven pixels of '#' and '.', found \"" + row + "\"");
      }
      uint16_t word = 0;
      for (int k = 0; k < Columns; ++k) {
        // Column 0 sets bit 15 and column 6 sets bit 9, so "#.....#" becomes 0x8000 + 0x0200 =
        // 0x8200.
        if (row[k] == '#') word |= static_cast<uint16_t>(0x8000u >> k);
      }
      // Every code in a range gets the same picture.
      for (int code = first; code <= last; ++code) table[code][r] = word;
    }
  }
  for (int code = 0; code < Characters; ++code) {
    if (definedAt[code] == 0) {
      Fail(static_cast<int>(lines.size()), "character " + std::to_string(code) + " is not drawn");
    }
  }

  Bytes bytes;
  // Written by code and then by row, 128 * 6 * 2 = 1536 bytes with no header. Row 2 of code 65
  // starts at byte (65 * 6 + 2) * 2 = 784.
  for (const auto& character : table) {
    for (uint16_t word : character) {
      // Splitting the word by hand fixes the byte order whatever the host uses: 0x8200 is written
      // as 00 82.
      bytes.push_back(static_cast<uint8_t>(word & 0xFF));
      bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  // A failed write is said by the file code.
  return WriteFileAtomic(argv[2], bytes) ? 0 : 1;
}
