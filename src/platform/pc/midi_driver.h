// The resident MIDI driver of the emulated PC. It plays a Standard MIDI File straight from a
// DOS memory block, in the background, through the synthesizer.
#pragma once

#include "platform/pc/pc.h"

// The driver's interrupt handler; BX holds the function:
//   4  AX = 0, DX = the song's segment: ends whatever plays and takes that song as the next one
//   5  starts the song of function 4; AX = 0 when it plays, 1 when it cannot be played
//   11 AX = 1 while the song plays, 0 once it has ended (or never started)
// Other functions change nothing.
void MidiDriverInterrupt(Registers& block);
// Ends the playing and forgets the song (the machine is switched off and on).
void ResetMidiDriver();
// Bytes of the Standard MIDI File that begins at data: its header and track chunks. 0 when
// the bytes are no such file or a chunk runs past size.
size_t MidiFileLength(const uint8_t* data, size_t size);
