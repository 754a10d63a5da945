// The synthesizer behind the MIDI driver: FluidSynth with a General MIDI SoundFont. It is
// created when the first song starts; without a SoundFont or an audio device it stays silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The SoundFont loaded when the synthesizer starts.
extern std::string SoundFontPath;

// Starts playing a Standard MIDI File from these bytes (the player keeps its own copy). False,
// with a line on standard error, when there is no synthesizer or no audio device.
bool SynthPlaySong(const uint8_t* data, size_t size);
// Ends the song at once: no note keeps sounding.
void SynthStopSong();
// True while the song plays; false once its last event is reached, or when none was started.
bool SynthSongPlaying();
// Releases the synthesizer; the next song starts it again with the SoundFont of that moment.
void CloseSynth();
