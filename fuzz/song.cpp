// A song on its way into the synthesizer: the file's bytes in a DOS memory block, started
// through the MIDI driver's functions 4 and 5 (FluidSynth's player reads it and hands its
// events to the game's default synthesizer, the FM chip's voice driver), then a moment of it
// rendered.
#include "fuzzing.h"
#include "music/driver.h"
#include "music/songs.h"
#include "platform/audio/sound.h"
#include "platform/audio/synth.h"
#include "platform/pc/midi_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  FmBankPath = QUINTRIX_FM_BANK;
  if (size > 0xFFF0) return 0;  // more than one block of 64 KB paragraphs holds
  ResetPc();
  ShrinkFarHeap(static_cast<int32_t>(size) + 4096);  // as the song loader makes room
  Registers r{};
  r.AX = 0x4800;
  r.BX = static_cast<uint16_t>(size / 16 + 1);
  CallInterrupt(0x21, r);
  if (r.FLAGS & CarryFlag) return 0;
  const uint16_t segment = r.AX;
  PokeBytes(segment, 0, std::vector<uint8_t>(data, data + size));
  r = {};
  r.BX = 4;
  r.DX = segment;
  MidiDriverInterrupt(r);
  r.BX = 5;
  MidiDriverInterrupt(r);
  int16_t samples[2 * 1024];
  for (int i = 0; i < 64 && r.AX == 0; ++i) SoundRender(samples, 1024);
  ResetMidiDriver();
  return 0;
}
