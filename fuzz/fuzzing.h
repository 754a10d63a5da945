// What every fuzz target shares: a private folder to run in, and the input cut into pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Once per process: whatever the game writes goes to a fresh folder of its own (WorkingDir),
// removed again when the process ends; the screen in graphics mode 7.
void StartFuzzing();

// Reads an input from the front; what is not there reads as zero or empty.
struct FuzzInput {
  const uint8_t* data;
  size_t size;
  uint8_t Byte();
  uint16_t Word();
  // At most n bytes.
  std::vector<uint8_t> Take(size_t n);
  std::vector<uint8_t> Rest();
};

// Runs one step of the game: the program's end (a refusal with a message) is a fine answer to
// a hostile input; the headless runner's script drives whatever waits for the mouse.
void RunGameStep(const std::string& script, void (*step)());
