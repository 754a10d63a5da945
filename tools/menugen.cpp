// Turns the readable menu texts of data/menus.txt into one of the two menu files of the game:
// "texts" makes MENUBAR1.QDX (30-byte records: titles and items), "help" makes MENUBAR2.QDX
// (150-byte records: the status bar lines), both in the game's three-bytes-per-character form.
//
// usage: menugen menus.txt texts|help OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "common/trim.h"
#include "platform/host/files.h"
#include "ui/menu_bar.h"

namespace {

// The items each menu must have, in the order of the game's command table.
constexpr int ItemsOfMenu[MenuCount + 1] = {0, 2, 7, 3, 2};

// Both tables count from 1: entry 1 of a menu is its title, the items follow from 2, and index 0
// stays unused. ReadSource fills them, and main hands one of them to WriteMenuFile.
std::string Text[MenuCount + 1][MenuEntries + 1];
std::string Help[MenuCount + 1][MenuEntries + 1];

bool Fail(const std::string& source, int line, const std::string& why) {
  std::cerr << source << ":" << line << ": " << why << "\n";
  return false;
}

// '#' is refused because ReadSource marks unused entries with it, and '|' because it parts the
// text from the help. An empty string passes, so a help line may be empty, while the text has its
// own check for that.
bool Printable(const std::string& s) {
  for (char c : s)
    if (c < 32 || c > 126 || c == '#' || c == '|') return false;
  return true;
}

bool ReadSource(const std::string& source) {
  std::ifstream in(source);
  if (!in) return Fail(source, 0, "cannot be read");
  // number also counts blank lines and comments, so that messages name the line in the file; the
  // checks after the loop give the last line read.
  int menu = 0, entry = 0, number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    const size_t bar = line.find('|');
    if (bar == std::string::npos) return Fail(source, number, "no '|' before the help line");
    // The text lies between keyword and bar: "item Undo | Take back" gives "Undo". In "item|Help"
    // the bar becomes part of the keyword, which is then refused below.
    const size_t start = line.find(keyword) + keyword.size();
    const std::string text(Trim(std::string_view(line).substr(start, bar - start)));
    const std::string help(Trim(std::string_view(line).substr(bar + 1)));
    if (keyword == "menu") {
      // Counting up before the bound check keeps menu within the tables; entry is held the same
      // way.
      if (++menu > MenuCount) return Fail(source, number, "more than four menus");
      entry = 1;
    } else if (keyword == "item") {
      if (menu == 0) return Fail(source, number, "an item before the first menu");
      if (++entry > MenuEntries) return Fail(source, number, "more than eight items");
    } else {
      return Fail(source, number, "expected \"menu\" or \"item\"");
    }
    if (text.empty() || text.size() > MenuTextCharacters || !Printable(text))
      return Fail(
          source, number,
          "the text must be 1 to " + std::to_string(MenuTextCharacters) + " printable characters");
    if (help.size() > MenuHelpCharacters || !Printable(help))
      return Fail(source, number,
                  "the help line must be at most " + std::to_string(MenuHelpCharacters) +
                      " printable characters");
    Text[menu][entry] = text;
    Help[menu][entry] = help;
  }
  if (menu != MenuCount) return Fail(source, number, "there must be four menus");
  for (int m = 1; m <= MenuCount; ++m) {
    int items = 0;
    for (int e = 2; e <= MenuEntries; ++e) {
      // An accepted text is never empty, so an empty one here is an unused entry. It becomes "#"
      // and is not counted: menu 1 must still reach 2 items.
      if (Text[m][e].empty())
        Text[m][e].assign(1, '#');
      else
        ++items;
    }
    if (items != ItemsOfMenu[m]) {
      return Fail(source, number,
                  "menu " + std::to_string(m) + " needs " + std::to_string(ItemsOfMenu[m]) +
                      " items for the game's commands, not " + std::to_string(items));
    }
  }
  return true;
}

bool WriteMenuFile(const std::string& path,
                   const std::string (&texts)[MenuCount + 1][MenuEntries + 1], size_t characters) {
  std::string bytes;
  for (int m = 1; m <= MenuCount; ++m) {
    for (int e = 1; e <= MenuEntries; ++e) {
      // The records follow menu by menu, so entry e of menu m is record (m - 1) * MenuEntries + e
      // - 1, counted from 0.
      bytes += EncodeMenuField(texts[m][e], static_cast<int>(characters));
    }
  }
  // A failed write is said by the file code.
  return WriteFileAtomic(path, Bytes(bytes.begin(), bytes.end()));
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong number of arguments leaves kind empty, so the one test below catches it together with
  // an unknown word.
  const std::string kind = argc == 4 ? argv[2] : "";
  if (kind != "texts" && kind != "help") {
    std::cerr << "usage: menugen menus.txt texts|help OUTPUT\n";
    return 2;
  }
  // Texts and help lines are both checked whichever is wanted, before the output is written.
  if (!ReadSource(argv[1])) return 1;
  const bool written = kind == "texts" ? WriteMenuFile(argv[3], Text, MenuTextCharacters)
                                       : WriteMenuFile(argv[3], Help, MenuHelpCharacters);
  return written ? 0 : 1;
}
