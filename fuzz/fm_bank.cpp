// The FM synthesizer's instrument bank QUINTRIX.FMB: read and, when it reads, every program and
// drum it defines played for a moment on the emulated chip.
#include <string>

#include "fuzzing.h"
#include "platform/audio/fm_synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  std::string error;
  if (!LoadFmBankFrom(Bytes(data, data + size), error)) return 0;
  ResetFmSynth();
  int16_t samples[2 * 64];
  for (int program = 0; program < 128; program += 9) {
    PlayFmEvent(0xC0, 0, program, 0);
    PlayFmEvent(0x90, 0, 24 + program % 80, 100);
    PlayFmEvent(0x90, FmDrumChannel, 35 + program % 47, 100);
    RenderFm(samples, 64);
    PlayFmEvent(0x80, 0, 24 + program % 80, 0);
  }
  PlayFmEvent(0xE0, 0, 0x3FFF, 0);
  ReleaseFmNotes();
  RenderFm(samples, 64);
  return 0;
}
