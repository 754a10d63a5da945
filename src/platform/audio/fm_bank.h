// The FM synthesizer's instrument bank: chip register values for the General MIDI programs and
// for the drum keys of channel 10. QUINTRIX.FMB is made at build time from data/fm_bank.txt;
// a program or drum the bank leaves out plays the bank's fallback patch.
//
// The file: "QFMB", a version byte (1), a zero byte, a little-endian 16-bit count of records,
// then the records of FmRecordBytes each: kind, number (0 to 127; 0 for a fallback), flags
// (bit 0: four operators), the channel's C0h value (feedback and connection), the partner
// channel's C0h value (its connection bit; 0 for two operators), transpose (signed semitones),
// the key a drum sounds at, a zero byte, and four operators of five register values each
// (20h, 40h, 60h, 80h, E0h; the last two operators zero for two-operator patches).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/files.h"

// One operator's registers as the chip takes them.
struct FmOperator {
  uint8_t character = 0;       // 20h: tremolo, vibrato, sustaining, key scale rate, multiple
  uint8_t scaleLevel = 0;      // 40h: key scale level and total level (attenuation)
  uint8_t attackDecay = 0;     // 60h
  uint8_t sustainRelease = 0;  // 80h
  uint8_t wave = 0;            // E0h
};

struct FmPatch {
  bool fourOp = false;
  // C0h of the voice's channel and, for four operators, of its partner three channels up.
  uint8_t connection[2] = {0, 0};
  int8_t transpose = 0;  // semitones added to a melodic key
  uint8_t note = 60;     // the key a drum sounds at
  FmOperator op[4];      // in the chip's order: the first modulates the second (and so on)
};

enum class FmPatchKind : uint8_t { Program = 1, Drum = 2, FallbackProgram = 3, FallbackDrum = 4 };

struct FmBankRecord {
  FmPatchKind kind = FmPatchKind::Program;
  uint8_t number = 0;  // General MIDI program 0 to 127, or the drum key
  FmPatch patch;
};

constexpr size_t FmHeaderBytes = 8;
constexpr size_t FmRecordBytes = 28;
constexpr size_t FmMaxRecords = 258;  // every program and drum key and the two fallbacks

// Which of the patch's operators are heard (the rest only modulate): their levels follow the
// note's loudness.
bool FmIsCarrier(const FmPatch& patch, int op);

Bytes EncodeFmBank(const std::vector<FmBankRecord>& records);
// False with the reason when the bytes are no bank of this layout, a record is out of range,
// a patch is given twice, or a fallback is missing.
bool DecodeFmBank(const Bytes& bytes, std::vector<FmBankRecord>& records, std::string& error);
