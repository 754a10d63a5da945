// The MIDI driver: finding its interrupt, and the one way every music call reaches DOS or it.
#pragma once

#include <cstdint>

struct Registers {
  uint16_t AX, BX, CX, DX, BP, SI, DI, FLAGS, DS, ES;
};
extern Registers RegisterBlock;
extern int16_t SbmidiInterrupt;
extern int16_t SbsimInterrupt;

void DetectDrivers(int16_t& sbmidi, int16_t& sbsim);
void GetInterruptVector(int number, uint16_t& segment, uint16_t& offset);
void CallInterrupt(int number, Registers& block);
