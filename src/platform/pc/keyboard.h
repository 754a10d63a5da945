// The keyboard, read one key at a time without waiting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Nothing (""), one character, or for an extended key (arrows, function keys, Home, Delete,
// ...) a character of code 0 followed by the key's scan code.
std::string InKey();
// The first waiting key that is one of these, taken from the queue; the keys before it stay
// where they are, for whoever reads them next. Nothing when none of them is waiting. It does not
// poll: it is asked beside a poll of the mouse, and a poll of its own would be a moment more of
// the headless runner's clock in every turn of the wait.
std::string TakeKeyOf(const std::vector<std::string>& wanted);

// Backends queue what the player typed.
void KeyboardHostPush(const std::string& key);
void KeyboardHostClear();

// The keys without text, as the BIOS gives them: one character, or for an extended key code 0
// and its scan code. The backends name them their own way: by the port's short names (ENTER,
// ESC, BACKSPACE, TAB, SPACE, UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL, F1 to F12),
// which the headless runner's scripts use, or by the page's (KeyboardEvent.key: Enter, Escape,
// ArrowUp, PageUp, ...; a space has text there).
enum class KeyNames { Short, Page };
// The BIOS code of the key with this name; "" when there is none.
std::string BiosKeyCode(KeyNames names, std::string_view name);
// A question on the text screen that waits for one of a few keys, for a host that can offer its
// answers as buttons (the web page): each answer's key, its text and the text row it stands on.
// Empty while no such question waits.
struct KeyAnswer {
  std::string key;
  std::string text;
  int row = 0;
};
void AskForKeys(std::vector<KeyAnswer> answers);
const std::vector<KeyAnswer>& KeysAskedFor();
// Grows with every change of the answers.
uint64_t KeysAskedForGeneration();
