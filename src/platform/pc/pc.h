// The small PC underneath the music: 640 KB of conventional memory in 16-byte paragraphs, the
// interrupt vector table, the DOS services the songs need (vectors, memory blocks, file reads)
// and the resident MIDI driver, which DOS finds at interrupt 80h with "SBMIDI" at the start of
// its segment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/files.h"

// The registers a software interrupt takes and returns.
struct Registers {
  uint16_t AX, BX, CX, DX, BP, SI, DI, FLAGS, DS, ES;
};

constexpr uint16_t CarryFlag = 0x0001;
constexpr int ConventionalParagraphs = 0xA000;  // 640 KB
// The program's own data segment (what FFFFh in a DS or ES word stands for).
constexpr uint16_t ProgramDataSegment = 0x1800;
// Where the program puts zero-terminated names for DOS, inside its data segment.
constexpr uint16_t NameBufferOffset = 0x8000;
constexpr int NameBufferBytes = 0x1000;
// The resident MIDI driver: its segment, and its interrupt handler's entry point.
constexpr int DriverInterrupt = 0x80;
constexpr uint16_t DriverSegment = 0x0700;
constexpr uint16_t DriverEntryOffset = 0x0180;
// The far heap starts above the program and, at start, holds every paragraph up to 640 KB;
// it can give back to DOS all but what the program's arrays use.
constexpr uint16_t FarHeapBase = 0x2800;
constexpr uint16_t FarHeapFloor = 0x3000;

// Issues software interrupt number with the registers of the block; afterwards the block holds
// the registers as the interrupt returned them. Interrupt 21h is DOS; any other number goes
// through the vector table, and a vector that leads to no handler changes nothing.
void PcInterrupt(int number, Registers& block);

// Memory at segment:offset (PEEK and POKE); addresses wrap at 1 MB like the 8086's, and
// anything outside conventional memory reads as FFh and ignores writes.
uint8_t PeekByte(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
// count bytes from segment:0000 on, as the driver reads them (not counted below).
Bytes MemoryAt(uint16_t segment, size_t count);
// How many interrupts the program has issued, and (while LogInterrupts is set) each one with
// the registers it was issued with: a record for tests.
extern int64_t InterruptCount;
struct InterruptRecord {
  int number;
  Registers before;
};
extern bool LogInterrupts;
extern std::vector<InterruptRecord> InterruptLog;
// How many memory bytes the program has read through PeekByte (a count for tests).
extern int64_t PeekCount;

// The far heap's resizes: shrinking gives paragraphs to DOS, growing takes free paragraphs
// right above it back, each as far as memory allows. Both return the heap's size in bytes.
int32_t ShrinkFarHeap(int32_t bytes);
int32_t GrowFarHeap(int32_t bytes);
// Paragraph just above the far heap; DOS hands out memory from here to 640 KB.
uint16_t FarHeapTop();
// Paragraphs of the largest block DOS could give now.
int LargestFreeBlock();
// Paragraphs of the DOS block at this segment, 0 when no block starts there.
int BlockParagraphs(uint16_t segment);

// Puts the machine back as it is at power-on: the driver installed at 80h, all other vectors
// from 80h to FFh empty, the far heap holding all free memory, no blocks, no open files.
void ResetPc();
// For trying out other installations: a vector, a resident program's bytes, a damaged memory
// chain (DOS then answers every memory request with error 7).
void SetInterruptVector(int number, uint16_t segment, uint16_t offset);
void PokeBytes(uint16_t segment, uint16_t offset, const Bytes& bytes);
void DamageMemoryChain(bool damaged);
// What DOS's open (function 3Dh) makes of a file it has read: these bytes (at most what
// conventional memory holds), read from their start through the handle it returns.
uint16_t OpenDosFile(Bytes data);
// The first 256 bytes of the emulated driver's interrupt handler, as a signature file holds them.
Bytes DriverHandlerBytes();
