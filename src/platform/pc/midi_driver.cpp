/*
 * Answers the driver's interrupt by passing songs from DOS memory to the synthesizer. Function 4
 * must name the segment before function 5 can start it; StartSong then copies the memory, finds
 * where the MIDI file ends and plays just those bytes. The state kept here is that segment, with 0
 * for none.
 */
#include "platform/pc/midi_driver.h"

#include <cstdio>
#include <string>

#include "platform/audio/synth.h"
#include "platform/host/host.h"

namespace {

uint16_t NextSongSegment = 0;

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Function 5: the song's bytes come straight from its block; without a block there (a segment
// the program never got from DOS) the driver looks as far as conventional memory goes.
uint16_t StartSong() {
  if (NextSongSegment == 0) return 1;
  int paragraphs = BlockParagraphs(NextSongSegment);
  // From segment 9000h this leaves A000h - 9000h = 1000h paragraphs, 64 KB.
  if (paragraphs == 0) paragraphs = ConventionalParagraphs - NextSongSegment;
  const Bytes bytes = MemoryAt(NextSongSegment, static_cast<size_t>(paragraphs) * 16);
  const size_t length = MidiFileLength(bytes.data(), bytes.size());
  if (length == 0) {
    char segment[8];
    std::snprintf(segment, sizeof segment, "%04X", NextSongSegment);
    ReportToTerminal(std::string("Music: the song at segment ") + segment +
                     " is not a MIDI file; the music stays silent.");
    return 1;
  }
  return SynthPlaySong(bytes.data(), length) ? 0 : 1;
}

}  // namespace

size_t MidiFileLength(const uint8_t* data, size_t size) {
  if (size < 14 || std::string(data, data + 4) != "MThd") return 0;
  const uint32_t headerLength = BigEndian32(data + 4);
  if (headerLength < 6 || headerLength > size - 8) return 0;
  const int tracks = data[10] << 8 | data[11];
  const int division = data[12] << 8 | data[13];
  if (tracks == 0 || division == 0) return 0;
  // The checks keep at from passing size, so size - at cannot wrap. A 6-byte header and one track
  // of 20 bytes give 14 + 28 = 42.
  size_t at = 8 + headerLength;
  for (int t = 0; t < tracks; ++t) {
    if (size - at < 8) return 0;
    const uint32_t length = BigEndian32(data + at + 4);
    if (length > size - at - 8) return 0;
    at += 8 + length;
  }
  return at;
}

void MidiDriverInterrupt(Registers& block) {
  switch (block.BX) {
    case 4:
      SynthStopSong();
      // The memory is not looked at yet, so a song that is no MIDI file shows only at function 5.
      NextSongSegment = block.DX;
      block.AX = 0;
      break;
    case 5:
      block.AX = StartSong();
      break;
    case 11:
      block.AX = SynthSongPlaying() ? 1 : 0;
      break;
    default:
      break;
  }
}

void ResetMidiDriver() {
  SynthStopSong();
  NextSongSegment = 0;
}
