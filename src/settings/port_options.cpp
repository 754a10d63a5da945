#include "settings/port_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/trim.h"
#include "core/main_loop.h"
#include "core/master_move.h"
#include "core/user_folder.h"
#include "platform/audio/sound.h"
#include "platform/audio/synth.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/host/window_options.h"
#include "ui/board_view.h"

namespace {

// The kinds of value a key takes; each knows how to read its text into its variable.
struct Flag {
  bool* value;
};
struct Whole {
  int* value;
  int low, high;
};
struct Seconds {
  float* value;
  float low, high;
};
struct Choice {
  bool* value;  // true for the second of the two words
  const char* first;
  const char* second;
};
struct Size {
  int* width;
  int* height;
};
struct Path {
  std::string* value;
};
using Kind = std::variant<Flag, Whole, Seconds, Choice, Size, Path>;

struct PortOption {
  const char* key;
  const char* defaultValue;  // as written into the file
  const char* comment;       // the lines above the key, without their "# "
  Kind kind;
};

// One line per key. The default is text, read the same way as the player's value. The comment
// is the key's one description: written above it into quintrix.cfg, and by make docs (which
// make test runs) into the README's table and the manual's section, so a new key needs nothing
// but its line here.
const std::vector<PortOption> Table = {
    {"fullscreen", "off", "Full screen (on) or a window (off). Alt+Enter switches while playing.",
     Flag{&FullscreenWindow}},
    {"window_size", "auto",
     "The window's size in pixels, such as 1280x960; auto: the largest of 320x240, 640x480, "
     "960x720 and 1280x960 that fits in nine tenths of the desktop.",
     Size{&WindowWidth, &WindowHeight}},
    {"scaling", "sharp",
     "sharp: the 4:3 picture of the old monitors, sharp but even; pixel: whole pixels only.",
     Choice{&WholePixelScaling, "sharp", "pixel"}},
    {"synth", "fm",
     "fm: the music on the FM chip of the time's sound card; soundfont: on the SoundFont below. "
     "QUINTRIX_SYNTH=fm or =soundfont overrides it for one run.",
     Choice{&SoundFontSynth, "fm", "soundfont"}},
    {"soundfont", QUINTRIX_SOUNDFONT, "The General MIDI SoundFont the music is played with.",
     Path{&SoundFontPath}},
    {"volume", "100", "Music volume, 0 (silent) to 100.", Whole{&SoundVolume, 0, 100}},
    {"mark_last_move", "off", "Play aid: mark the computer's last stone until the next move.",
     Flag{&MarkLastMove}},
    {"keyboard_cursor", "on",
     "Play aid: the arrow keys show a cell cursor and move it, Enter or Space puts a stone "
     "there; it goes with the next mouse move. Nothing shows until an arrow key is pressed.",
     Flag{&KeyboardCursor}},
    {"computer_pace", "0",
     "Play aid: seconds between two moves when the computer plays itself, 0 to 10 (0: no pause).",
     Seconds{&ComputerPace, 0, 10}},
    {"computer_level", "classic",
     "The computer player: classic, the game's own, or master, which searches ahead.",
     Choice{&MasterLevel, "classic", "master"}},
    {"master_seconds", "1", "The most seconds the master thinks per move, 0.1 to 30.",
     Seconds{&MasterSeconds, 0.1f, 30}},
};

bool ReadWhole(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Sets the variable from the text; false (the variable untouched) when the text does not fit,
// with what would fit in expected.
bool Assign(const Kind& kind, const std::string& text, std::string& expected) {
  if (const auto* flag = std::get_if<Flag>(&kind)) {
    expected = "on or off";
    for (const char* on : {"on", "yes", "true", "1"})
      if (text == on) return *flag->value = true, true;
    for (const char* off : {"off", "no", "false", "0"})
      if (text == off) return *flag->value = false, true;
    return false;
  }
  if (const auto* whole = std::get_if<Whole>(&kind)) {
    expected =
        "a whole number from " + std::to_string(whole->low) + " to " + std::to_string(whole->high);
    long value = 0;
    if (!ReadWhole(text, whole->low, whole->high, value)) return false;
    *whole->value = static_cast<int>(value);
    return true;
  }
  if (const auto* seconds = std::get_if<Seconds>(&kind)) {
    auto number = [](float value) {
      char text[16];
      std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
      return std::string(text);
    };
    expected = "seconds from " + number(seconds->low) + " to " + number(seconds->high);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < seconds->low ||
        value > seconds->high)
      return false;
    *seconds->value = value;
    return true;
  }
  if (const auto* choice = std::get_if<Choice>(&kind)) {
    expected = std::string(choice->first) + " or " + choice->second;
    if (text != choice->first && text != choice->second) return false;
    *choice->value = text == choice->second;
    return true;
  }
  if (const auto* size = std::get_if<Size>(&kind)) {
    expected = "auto or WIDTHxHEIGHT, at least 320x240";
    if (text == "auto") return *size->width = *size->height = 0, true;
    const size_t x = text.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !ReadWhole(text.substr(0, x), 320, 16384, w) ||
        !ReadWhole(text.substr(x + 1), 240, 16384, h))
      return false;
    *size->width = static_cast<int>(w);
    *size->height = static_cast<int>(h);
    return true;
  }
  expected = "a file's path";
  const auto& path = std::get<Path>(kind);
  if (text.empty()) return false;
  *path.value = text;
  return true;
}

void AssignDefault(const PortOption& option) {
  std::string expected;
  Assign(option.kind, option.defaultValue, expected);
}

std::string OptionLines(const PortOption& option, const std::string& value) {
  return std::string("\n# ") + option.comment + "\n" + option.key + " = " + value + "\n";
}

}  // namespace

std::vector<PortOptionText> PortOptionTexts() {
  std::vector<PortOptionText> texts;
  for (const PortOption& option : Table)
    texts.push_back({option.key, option.defaultValue, option.comment});
  return texts;
}

void ResetPortOptions() {
  for (const PortOption& option : Table) AssignDefault(option);
}

namespace {

// The file's text, or nothing when it must be left as it is (the reason in problem); a missing
// file is empty text.
std::optional<std::string> ReadOptionsText(const std::string& path, std::string& problem) {
  // A thousand times what the game writes; a longer file is read no further.
  constexpr size_t LongestFile = 1 << 20;
  const OwnFile file = ReadUserFile(path, LongestFile + 1);
  const auto& bytes = file.bytes;
  // There but not to be had (a link, another's file): still there, never taken for missing and
  // written over.
  if (!file.refusal.empty()) {
    problem = path + " " + file.refusal;
    return std::nullopt;
  }
  std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  // Not options a player wrote: said once, not line by line, and never written back, which
  // would cut the long one short and fill the other with keys.
  const bool tooLong = text.size() > LongestFile;
  if (tooLong || text.find('\0') != std::string::npos) {
    problem = path + (tooLong ? " is longer than 1 MiB" : " is not a text file");
    return std::nullopt;
  }
  return text;
}

// One line of the file: nothing (empty, or a comment), not "key = value", or a key and its value.
struct OptionLine {
  bool entry = false;
  bool malformed = false;
  std::string key, value;
};
OptionLine ReadOptionLine(std::string_view raw) {
  OptionLine read;
  const std::string line(Trim(raw));
  if (line.empty() || line[0] == '#' || line[0] == ';') return read;
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    read.malformed = true;
    return read;
  }
  read.entry = true;
  read.key = Trim(std::string_view(line).substr(0, equals));
  read.value = Trim(std::string_view(line).substr(equals + 1));
  return read;
}

// Calls each(number, line, read) for every line of text, numbered from 1.
template <typename Each>
void ForEachLine(const std::string& text, Each each) {
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    // An editor's UTF-8 byte-order mark is no part of the first key (it is kept in the file).
    const std::string_view bom = "\xEF\xBB\xBF";
    const std::string_view read =
        start == 0 && line.substr(0, bom.size()) == bom ? line.substr(bom.size()) : line;
    start = end + 1;
    each(number, line, ReadOptionLine(read));
  }
}

const PortOption* FindOption(const std::string& key) {
  for (const PortOption& option : Table)
    if (key == option.key) return &option;
  return nullptr;
}

// The value as the file would hold it.
std::string ValueText(const Kind& kind) {
  if (const auto* flag = std::get_if<Flag>(&kind)) return *flag->value ? "on" : "off";
  if (const auto* whole = std::get_if<Whole>(&kind)) return std::to_string(*whole->value);
  if (const auto* seconds = std::get_if<Seconds>(&kind)) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(*seconds->value));
    return text;
  }
  if (const auto* choice = std::get_if<Choice>(&kind))
    return *choice->value ? choice->second : choice->first;
  if (const auto* size = std::get_if<Size>(&kind))
    return *size->width == 0 ? "auto"
                             : std::to_string(*size->width) + "x" + std::to_string(*size->height);
  return *std::get<Path>(kind).value;
}

}  // namespace

std::string ApplyPortOptionsText(const std::string& text, const std::string& name,
                                 std::vector<std::string>& notes) {
  ResetPortOptions();
  std::vector<bool> seen(Table.size(), false);
  ForEachLine(text, [&](int number, std::string_view, const OptionLine& line) {
    const std::string where = name + " line " + std::to_string(number) + ": ";
    if (line.malformed) notes.push_back(where + "not \"key = value\"; left as it is.");
    if (!line.entry) return;
    const PortOption* option = FindOption(line.key);
    if (!option) {
      notes.push_back(where + "unknown key \"" + line.key + "\"; left as it is.");
      return;
    }
    seen[static_cast<size_t>(option - Table.data())] = true;
    std::string expected;
    if (!Assign(option->kind, line.value, expected)) {
      AssignDefault(*option);
      notes.push_back(where + line.key + " = " + line.value + " is not " + expected + "; using " +
                      option->defaultValue + ".");
    }
  });

  // The player's lines stay as they are; missing keys join them with their defaults.
  std::string added;
  for (size_t i = 0; i < Table.size(); ++i)
    if (!seen[i]) added += OptionLines(Table[i], Table[i].defaultValue);
  if (added.empty()) return text;
  std::string written = text;
  if (written.empty()) {
    written = "# QUINTRIX: the port's own options. The game's own settings are in OPTIONS.QDX.\n";
  } else if (written.back() != '\n') {
    written += '\n';
  }
  return written + added;
}

void LoadPortOptions(const std::string& path) {
  ResetPortOptions();
  std::string problem;
  const auto read = ReadOptionsText(path, problem);
  if (!read) {
    ReportToTerminal(problem + "; it is left as it is, and every port option has its default.");
    return;
  }
  std::vector<std::string> notes;
  const std::string text = ApplyPortOptionsText(*read, path, notes);
  for (const std::string& note : notes) ReportToTerminal(note);
  if (text != *read) WriteUserFile(path, Bytes(text.begin(), text.end()));
}

std::string PortOptionValues() {
  std::string lines;
  for (const PortOption& option : Table)
    lines += std::string(option.key) + " = " + ValueText(option.kind) + "\n";
  return lines;
}

bool ChangePortOption(const std::string& path, const std::string& key, const std::string& value,
                      std::string& problem) {
  const PortOption* option = FindOption(key);
  if (!option) {
    problem = "there is no option \"" + key + "\"";
    return false;
  }
  auto text = ReadOptionsText(path, problem);
  if (!text) return false;
  const std::string before = ValueText(option->kind);
  std::string expected;
  if (!Assign(option->kind, value, expected)) {
    problem = key + " = " + value + " is not " + expected;
    return false;
  }
  // The key's lines take the new value; every other line stays as the player left it.
  std::string changed;
  bool found = false;
  ForEachLine(*text, [&](int, std::string_view raw, const OptionLine& line) {
    if (line.entry && line.key == key) {
      changed += key + " = " + value + "\n";
      found = true;
    } else {
      changed += std::string(raw) + "\n";
    }
  });
  if (!found) changed += OptionLines(*option, value);
  if (!WriteUserFile(path, Bytes(changed.begin(), changed.end()))) {
    Assign(option->kind, before, expected);
    problem = path + " cannot be written";
    return false;
  }
  return true;
}
