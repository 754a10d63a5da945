// The port's own options, in "quintrix.cfg" in the user folder: what the DOS game never had
// (the window, the music's synthesizer, SoundFont and volume, two play aids). OPTIONS.QDX stays as
// it was.
//
// The file holds "key = value" lines and "#" comments. The first run writes every key with its
// default; a later load adds keys that are missing and keeps everything else as the player left
// it, unknown keys and comments too. A value that cannot be used is reported on standard error
// and its default is used instead. A file that holds no such lines (longer than 1 MiB, or not
// text) is named once, read no further and never rewritten.
#pragma once

#include <string>
#include <vector>

constexpr const char* PortOptionsFileName = "quintrix.cfg";

// Reads the options from the file (its defaults when it is missing) and writes it back when
// keys were missing from it.
void LoadPortOptions(const std::string& path);
// The options from the file's text, as LoadPortOptions takes them, with no file: every option
// its default, then the text's keys; a line that cannot be used gives a note (named after name).
// Returns the text the file is to hold: the same text, or the text with the missing keys added.
std::string ApplyPortOptionsText(const std::string& text, const std::string& name,
                                 std::vector<std::string>& notes);
// Every option back at its default, as before a load.
void ResetPortOptions();
// The options as they stand: a "key = value" line each, in the file's order.
std::string PortOptionValues();
// Sets one option as a player would by writing it into the file: the value is taken as a load
// takes it, the key's lines in the file get it and every other line stays. False, with the
// reason in problem and nothing changed, when the value does not fit or the file cannot be
// read or written.
bool ChangePortOption(const std::string& path, const std::string& key, const std::string& value,
                      std::string& problem);

// What the documentation says of each key, in the file's order: its name, its default as the
// file has it, and its description.
struct PortOptionText {
  const char* key;
  const char* defaultValue;
  const char* description;
};
std::vector<PortOptionText> PortOptionTexts();
