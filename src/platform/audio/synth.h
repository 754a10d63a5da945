// The synthesizer behind the MIDI driver. FluidSynth's MIDI player sequences the song; the
// notes sound either on an emulated OPL3 FM chip, as on the sound card of the time, or through
// FluidSynth with a General MIDI SoundFont. It is created when the first song starts; without
// its instruments or an audio device it stays silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

enum class SynthKind { Fm, SoundFont };
// The port options file's "synth" key: false for "fm" (the default), true for "soundfont". The
// environment variable QUINTRIX_SYNTH, with the same two values, overrides it.
extern bool SoundFontSynth;
// "fm" or "soundfont"; nothing for any other text.
std::optional<SynthKind> SynthKindNamed(const std::string& name);
// The synthesizer the next start takes: QUINTRIX_SYNTH when it names one, else the options
// file's.
SynthKind ChosenSynth();

// The SoundFont loaded when the SoundFont synthesizer starts.
extern std::string SoundFontPath;
// The instrument bank loaded when the FM synthesizer starts; empty: QUINTRIX.FMB beside the
// program. The start-up points it at the data directory.
extern std::string FmBankPath;

// Starts playing a Standard MIDI File from these bytes (the player keeps its own copy). False,
// with a line on standard error, when there is no synthesizer or no audio device.
bool SynthPlaySong(const uint8_t* data, size_t size);
// Ends the song at once: no note keeps sounding.
void SynthStopSong();
// True while the song plays; false once its last event is reached, or when none was started.
bool SynthSongPlaying();
// Releases the synthesizer; the next song starts it again with the choice and the instruments
// of that moment.
void CloseSynth();
