// The keyboard, read one key at a time without waiting.
#pragma once

#include <string>

// Nothing (""), one character, or for an extended key (arrows, function keys, Home, Delete,
// ...) a character of code 0 followed by the key's scan code.
std::string InKey();

// Backends queue what the player typed.
void KeyboardHostPush(const std::string& key);
void KeyboardHostClear();
