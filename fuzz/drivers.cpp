// DRIVERS.DAT and the DOS services around it: a 16-bit length and the signature file's bytes,
// then calls of 13 bytes each (what, AX, BX, CX, DX, DS, ES): 0 puts up to CX & 255 following
// input bytes into memory at DS:DX, 1 opens the next CX & 4095 input bytes as a file, 2 sets
// vector AL to DS:DX, anything else is an interrupt of that number. Then the drivers are
// searched for as at start-up, and DOS gets every block back.
#include "fuzzing.h"
#include "music/driver.h"
#include "platform/pc/midi_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  ResetPc();
  FuzzInput input{data, size};
  const auto signatures = input.Take(input.Word());
  while (input.size >= 13) {
    const uint8_t what = input.Byte();
    Registers r{};
    r.AX = input.Word();
    r.BX = input.Word();
    r.CX = input.Word();
    r.DX = input.Word();
    r.DS = input.Word();
    r.ES = input.Word();
    if (what == 0) {
      PokeBytes(r.DS, r.DX, input.Take(r.CX & 255));
    } else if (what == 1) {
      OpenDosFile(input.Take(r.CX & 4095));
    } else if (what == 2) {
      SetInterruptVector(r.AX & 0xFF, r.DS, r.DX);
    } else {
      CallInterrupt(what, r);
    }
  }
  int16_t sbmidi = 0, sbsim = 0;
  DetectDriversFrom(signatures, sbmidi, sbsim);
  ResetMidiDriver();
  return 0;
}
