// The FM synthesizer: an emulated OPL3 chip (Nuked OPL3, from Debian's libadplug) and our own
// voice driver, which turns the song's MIDI events into the chip's register writes as a sound
// card's MIDI driver of the early nineties did. The song itself is still sequenced by the MIDI
// player of synth.cpp, which hands every event to PlayFmEvent.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/fm_bank.h"

constexpr int FmChannels = 18;  // two-operator channels of the chip
constexpr int FmMidiChannels = 16;
constexpr int FmDrumChannel = 9;  // channel 10 as musicians count

// The bank's patches by General MIDI program and by drum key, fallbacks filled in.
extern FmPatch FmPrograms[128];
extern FmPatch FmDrums[128];

// A chip channel and the note it plays. A four-operator voice lives on its channel and the
// partner three channels up; the partner's entry says so and follows it.
struct FmVoice {
  int midiChannel = -1;  // -1: the channel never played
  int key = 0;           // the MIDI key (for drums the drum key)
  int velocity = 0;
  const FmPatch* patch = nullptr;
  bool keyOn = false;       // the note sounds: key down, or up while the sustain pedal holds it
  bool sustained = false;   // the key is up but the pedal holds the note
  bool partner = false;     // the second half of the four-operator voice three channels down
  uint32_t startedAt = 0;   // event counts: the older voice is stolen first, and the channel
  uint32_t releasedAt = 0;  // released longest ago is reused first
};
extern FmVoice FmVoices[FmChannels];
// The last value written to every register of the chip (100h and up: the second register set).
extern uint8_t FmRegisters[0x200];

// Reads the bank into FmPrograms and FmDrums; false with the reason when it is missing or
// damaged (the tables stay as they were).
bool LoadFmBank(const std::string& path, std::string& error);
// The music's bank: FmBankPath, or QUINTRIX.FMB beside the program when none is set. False, said
// on the terminal, when it cannot be loaded: the music then stays silent.
bool LoadMusicFmBank();
// The same from the bank file's bytes.
bool LoadFmBankFrom(const Bytes& bytes, std::string& error);
// The chip as after power-on in OPL3 mode; every voice free, every MIDI channel at its
// defaults (program 1, volume 100, expression 127, centre, no bend, no pedal).
void ResetFmSynth();
// One MIDI channel message: type 80h note off, 90h note on, B0h control change, C0h program
// change, E0h pitch bend (a = the 14-bit value). Other types are ignored.
void PlayFmEvent(int type, int channel, int a, int b);
// Every sounding note is released as by its note off (the song has ended).
void ReleaseFmNotes();
// Every note fades out within a few milliseconds (the song was stopped).
void SilenceFm();
// 2 x frames samples (left, right) of the chip's output.
void RenderFm(int16_t* out, int frames);
