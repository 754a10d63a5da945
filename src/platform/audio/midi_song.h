// A Standard MIDI File read into its channel events, each at the frame of the output where it
// falls, and played on the FM chip. The window has FluidSynth's player to sequence a song; the
// web page's FM chip has this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiEvent {
  int64_t frame;  // at SoundSampleRate from the song's start
  int type;       // 0x80, 0x90, 0xB0, 0xC0 or 0xE0, as PlayFmEvent takes them
  int channel;
  int a, b;  // key and velocity, control and value, program, or the bend's 14 bits
};

// The song's note, control, program and bend events in the order they sound, with the tempo
// changes applied; the other events (aftertouch, system exclusive, meta) only take their time.
// Empty for bytes that are no song, or a song with no such event.
std::vector<MidiEvent> ReadMidiSong(const uint8_t* data, size_t size);

// The song the FM chip plays; false (nothing started) when the bytes are no song.
bool StartFmSong(const uint8_t* data, size_t size);
// Ends the song at once: its notes fade within milliseconds.
void StopFmSong();
// True until the song's last event has been played.
bool FmSongPlaying();
// The next frames of the song on the chip (2 x frames samples), its events played on time.
void RenderFmSong(int16_t* out, int frames);
