#include "music/driver.h"

#include <array>

#include "platform/host/files.h"

Registers RegisterBlock = {};
int16_t SbmidiInterrupt = 0;
int16_t SbsimInterrupt = 0;

namespace {

constexpr int SignatureBytes = 256;
constexpr int SignatureCount = 4;  // SBSIM, then three SBMIDI variants

// Bytes that differ from one installation of a driver to the next.
bool IgnoredPosition(int i) {
  return i == 14 || i == 15 || i == 113 || i == 114 || i == 235 || i == 236;
}

bool NameAt(uint16_t segment, uint16_t offset, const char* name) {
  for (int i = 0; name[i]; ++i)
    if (PeekByte(segment, static_cast<uint16_t>(offset + i)) != static_cast<uint8_t>(name[i]))
      return false;
  return true;
}

// The DRIVERS file's bytes, one more than the four records to tell a longer file. A leftover
// empty file is removed, as the check that finds no file leaves none behind.
Bytes ReadSignatures() {
  if (!FileExists(DriversFileName)) return {};
  if (FileLength(DriversFileName) == 0) {
    DeleteFile(DriversFileName);
    return {};
  }
  return ReadFileBytes(DriversFileName, SignatureBytes * SignatureCount + 1).value_or(Bytes{});
}

}  // namespace

void CallInterrupt(int number, Registers& block) {
  if (number == 0x25 || number == 0x26 || number < 0 || number > 255) return;
  if (block.DS == 0xFFFF) block.DS = ProgramDataSegment;
  if (block.ES == 0xFFFF) block.ES = ProgramDataSegment;
  PcInterrupt(number, block);
}

void GetInterruptVector(int number, uint16_t& segment, uint16_t& offset) {
  RegisterBlock.AX = static_cast<uint16_t>(0x3500 + number);
  CallInterrupt(0x21, RegisterBlock);
  segment = RegisterBlock.ES;
  offset = RegisterBlock.BX;
}

void DetectDrivers(int16_t& sbmidi, int16_t& sbsim) {
  DetectDriversFrom(ReadSignatures(), sbmidi, sbsim);
}

void DetectDriversFrom(const Bytes& signatures, int16_t& sbmidi, int16_t& sbsim) {
  const bool haveSignatures = signatures.size() == SignatureBytes * SignatureCount;
  sbmidi = 0;
  sbsim = 0;
  for (int v = 0x80; v <= 0xFF; ++v) {
    uint16_t segment = 0, offset = 0;
    GetInterruptVector(v, segment, offset);
    if (segment == 0) continue;
    if (sbmidi == 0 && NameAt(segment, 0, "SBMIDI")) sbmidi = static_cast<int16_t>(v);
    if (sbsim == 0 && NameAt(segment, 0x103, "SBSIM")) sbsim = static_cast<int16_t>(v);
    if (!haveSignatures) continue;
    std::array<uint8_t, SignatureBytes> handler;
    for (int i = 0; i < SignatureBytes; ++i)
      handler[i] = PeekByte(segment, static_cast<uint16_t>(offset + i));
    for (int record = 0; record < SignatureCount; ++record) {
      bool same = true;
      for (int i = 0; i < SignatureBytes && same; ++i)
        same = IgnoredPosition(i) || signatures[record * SignatureBytes + i] == handler[i];
      if (same) (record == 0 ? sbsim : sbmidi) = static_cast<int16_t>(v);
      if (sbmidi != 0 && sbsim != 0) return;
    }
  }
}
