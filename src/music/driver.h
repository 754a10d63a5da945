// The MIDI driver: finding its interrupt, and the one way every music call reaches DOS or it.
#pragma once

#include <cstdint>

#include "platform/pc/pc.h"

extern Registers RegisterBlock;
extern int16_t SbmidiInterrupt;
extern int16_t SbsimInterrupt;

// The optional signature file, opened by its bare name in the current directory.
constexpr const char* DriversFileName = "DRIVERS.DAT";

// Finds the interrupts of SBMIDI and SBSIM (0 for none) by their names and, when the signature
// file is there, by their handlers' first bytes.
void DetectDrivers(int16_t& sbmidi, int16_t& sbsim);
// The same with the signature file's bytes: they count only as exactly four 256-byte records.
void DetectDriversFrom(const Bytes& signatures, int16_t& sbmidi, int16_t& sbsim);
void GetInterruptVector(int number, uint16_t& segment, uint16_t& offset);
// Refuses 25h, 26h and numbers outside 0 to 255: nothing is called, the block is unchanged.
// A DS or ES word of FFFFh stands for the program's data segment.
void CallInterrupt(int number, Registers& block);
