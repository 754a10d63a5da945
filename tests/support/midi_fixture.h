// Small Standard MIDI Files made on the spot, for the music tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/files.h"

// A one-track song at 120 beats a minute (96 ticks a beat): a square-lead quarter note every
// beat for the given number of beats, with a bass drum on channel 10, then the end of track.
inline Bytes ShortSong(int beats, int pitch = 72) {
  Bytes track;
  auto event = [&](std::initializer_list<int> bytes) {
    for (int b : bytes) track.push_back(static_cast<uint8_t>(b));
  };
  event({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 microseconds a beat
  event({0x00, 0xC0, 80});
  for (int i = 0; i < beats; ++i) {
    event({0x00, 0x90, pitch, 100, 0x00, 0x99, 36, 110});
    event({0x60, 0x80, pitch, 0, 0x00, 0x89, 36, 0});  // 96 ticks later
  }
  event({0x00, 0xFF, 0x2F, 0x00});
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  const uint32_t n = static_cast<uint32_t>(track.size());
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(n >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}
