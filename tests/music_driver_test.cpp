// Finding the MIDI driver, the one interrupt call, and the DOS services of the emulated PC.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "music/driver.h"
#include "platform/host/files.h"
#include "support/testing.h"

namespace {

// DRIVERS.DAT is looked for in the current directory, so every test runs in a fresh one.
class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(TemporaryDirectory());
    ResetPc();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    ResetPc();
  }
  std::filesystem::path previous_;
};

// A resident program somewhere in memory: its bytes at segment:0000 on, its handler at
// segment:entry.
void Install(int vector, uint16_t segment, const std::string& nameAt0, const std::string& nameAt103,
             const Bytes& handler, uint16_t entry = 0x200) {
  PokeBytes(segment, 0, Bytes(nameAt0.begin(), nameAt0.end()));
  PokeBytes(segment, 0x103, Bytes(nameAt103.begin(), nameAt103.end()));
  PokeBytes(segment, entry, handler);
  SetInterruptVector(vector, segment, entry);
}

Bytes Pattern(uint8_t seed) {
  Bytes bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i);
  return bytes;
}

void WriteSignatures(const Bytes& sbsim, const Bytes& midi1, const Bytes& midi2,
                     const Bytes& midi3) {
  Bytes file;
  for (const Bytes* r : {&sbsim, &midi1, &midi2, &midi3})
    file.insert(file.end(), r->begin(), r->end());
  ASSERT_TRUE(WriteFileAtomic(DriversFileName, file));
}

TEST_F(Driver, TheInstalledDriverIsFoundByItsName) {
  int16_t sbmidi = -1, sbsim = -1;
  const int64_t interrupts = InterruptCount;
  PeekCount = 0;
  DetectDrivers(sbmidi, sbsim);
  EXPECT_EQ(sbmidi, 0x80);
  EXPECT_EQ(sbsim, 0);
  // Every vector is asked for; only 80h has a segment, and there the two name tests read six
  // bytes of "SBMIDI" and the first byte where "SBSIM" is not.
  EXPECT_EQ(InterruptCount - interrupts, 128);
  EXPECT_EQ(PeekCount, 7);
  EXPECT_FALSE(FileExists(DriversFileName));
}

TEST_F(Driver, TheFirstNameMatchWinsWithoutSignatures) {
  Install(0x90, 0x4000, "SBMIDI", "SBSIM", Pattern(1));
  Install(0xA0, 0x4100, "SBMIDI", "SBSIM", Pattern(2));
  int16_t sbmidi = 0, sbsim = 0;
  DetectDrivers(sbmidi, sbsim);
  EXPECT_EQ(sbmidi, 0x80);
  EXPECT_EQ(sbsim, 0x90);
}

TEST_F(Driver, ASignatureAtALaterVectorReplacesTheNameMatchAndEndsTheSearch) {
  const Bytes sim = Pattern(3);
  Install(0x9A, 0x4100, "", "", Pattern(4));  // an SBMIDI variant without its name
  Install(0xA5, 0x4000, "", "SBSIM", sim);
  Install(0xB0, 0x4200, "", "", Pattern(10));
  WriteSignatures(sim, Pattern(9), Pattern(4), Pattern(10));
  int16_t sbmidi = 0, sbsim = 0;
  const int64_t interrupts = InterruptCount;
  DetectDrivers(sbmidi, sbsim);
  EXPECT_EQ(sbmidi, 0x9A);
  EXPECT_EQ(sbsim, 0xA5);
  // Both known at A5h: the vectors above it are never asked for.
  EXPECT_EQ(InterruptCount - interrupts, 0xA5 - 0x80 + 1);
  EXPECT_TRUE(FileExists(DriversFileName));
}

TEST_F(Driver, OnceBothAreKnownTheSearchEndsAfterTheRecordThatFoundTheSecond) {
  // SBMIDI is known by its name at 80h; the SBSIM signature at 85h completes the pair, so the
  // SBMIDI signature further up is never seen.
  const Bytes sim = Pattern(3);
  Install(0x85, 0x4000, "", "", sim);
  Install(0x9A, 0x4100, "", "", Pattern(4));
  WriteSignatures(sim, Pattern(9), Pattern(4), Pattern(10));
  int16_t sbmidi = 0, sbsim = 0;
  DetectDrivers(sbmidi, sbsim);
  EXPECT_EQ(sbmidi, 0x80);
  EXPECT_EQ(sbsim, 0x85);
}

TEST_F(Driver, OurOwnHandlerMatchesASignatureFile) {
  WriteSignatures(Pattern(1), Pattern(2), Pattern(3), DriverHandlerBytes());
  Install(0xC0, 0x4000, "", "SBSIM", Pattern(1));
  int16_t sbmidi = 0, sbsim = 0;
  DetectDrivers(sbmidi, sbsim);
  EXPECT_EQ(sbmidi, 0x80);
  EXPECT_EQ(sbsim, 0xC0);
}

TEST_F(Driver, SixPositionsOfASignatureMayDiffer) {
  struct Case {
    int position;
    bool matches;
  };
  const Case cases[] = {{14, true},   {15, true},   {113, true},  {114, true}, {235, true},
                        {236, true},  {0, false},   {13, false},  {16, false}, {112, false},
                        {115, false}, {234, false}, {237, false}, {255, false}};
  for (const Case& c : cases) {
    ResetPc();
    Bytes handler = Pattern(6);
    handler[c.position] ^= 0xFF;
    Install(0x88, 0x4000, "", "", handler);
    WriteSignatures(Pattern(1), Pattern(2), Pattern(6), Pattern(3));
    int16_t sbmidi = 0, sbsim = 0;
    DetectDrivers(sbmidi, sbsim);
    EXPECT_EQ(sbmidi, c.matches ? 0x88 : 0x80) << "position " << c.position;
  }
}

TEST_F(Driver, OnlyASignatureFileOfFourRecordsCounts) {
  Install(0x88, 0x4000, "", "", Pattern(6));
  struct Case {
    size_t length;
    bool kept;
  };
  for (const Case c : {Case{0, false}, Case{1023, true}, Case{1025, true}, Case{256, true}}) {
    Bytes file;
    for (int r = 0; r < 4; ++r) {
      const Bytes p = Pattern(6);
      file.insert(file.end(), p.begin(), p.end());
    }
    file.resize(c.length, 0);
    ASSERT_TRUE(WriteFileAtomic(DriversFileName, file));
    int16_t sbmidi = 0, sbsim = 0;
    DetectDrivers(sbmidi, sbsim);
    EXPECT_EQ(sbmidi, 0x80) << c.length;  // the name test alone
    EXPECT_EQ(FileExists(DriversFileName), c.kept) << c.length;
    EXPECT_EQ(FileLength(DriversFileName), c.kept ? static_cast<int64_t>(c.length) : 0);
  }
}

TEST_F(Driver, CallInterruptRefusesSomeNumbersAndLeavesTheBlockAsItWas) {
  for (const int number : {0x25, 0x26, 256, 0x1000, -1}) {
    Registers block = {0x3580, 1, 2, 3, 4, 5, 6, 7, 0xFFFF, 0xFFFF};
    Registers before = block;
    const int64_t interrupts = InterruptCount;
    CallInterrupt(number, block);
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0) << number;
    EXPECT_EQ(InterruptCount, interrupts) << number;
  }
  Registers block = {0x3580, 1, 2, 3, 4, 5, 6, 7, 0xFFFF, 0xFFFF};
  CallInterrupt(0x21, block);
  EXPECT_EQ(block.ES, DriverSegment);
  EXPECT_EQ(block.BX, DriverEntryOffset);
  EXPECT_EQ(block.DS, ProgramDataSegment);
}

TEST_F(Driver, ADriverFunctionPassesOnWhatItDoesNotUse) {
  RegisterBlock = {0, 0, 0, 0x1234, 0, 0, 0, 0, 0x2345, 0x3456};
  RegisterBlock.BX = 11;
  CallInterrupt(DriverInterrupt, RegisterBlock);
  EXPECT_EQ(RegisterBlock.AX, 0);  // nothing plays
  EXPECT_EQ(RegisterBlock.DX, 0x1234);
  EXPECT_EQ(RegisterBlock.DS, 0x2345);
  EXPECT_EQ(RegisterBlock.ES, 0x3456);
  // An empty vector leads nowhere: the call changes nothing.
  RegisterBlock.AX = 0x5555;
  CallInterrupt(0x81, RegisterBlock);
  EXPECT_EQ(RegisterBlock.AX, 0x5555);
}

TEST_F(Driver, DosGivesMemoryOnlyWhatTheFarHeapLeaves) {
  Registers r = {};
  r.AX = 0x4800;
  r.BX = 100;
  CallInterrupt(0x21, r);
  EXPECT_EQ(r.AX, 8);
  EXPECT_EQ(r.BX, 0);  // the far heap holds everything at start
  EXPECT_TRUE(r.FLAGS & CarryFlag);

  ShrinkFarHeap(100 * 16 + 10);
  EXPECT_EQ(LargestFreeBlock(), 101);
  r.AX = 0x4800;
  r.BX = 100;
  CallInterrupt(0x21, r);
  EXPECT_FALSE(r.FLAGS & CarryFlag);
  const uint16_t block = r.AX;
  EXPECT_EQ(block, FarHeapTop());
  EXPECT_EQ(BlockParagraphs(block), 100);
  // The heap cannot grow past a block that lies right above it.
  const int32_t heap = GrowFarHeap(650000);
  EXPECT_EQ(FarHeapTop(), block);
  EXPECT_EQ(heap, (block - FarHeapBase) * 16);

  DamageMemoryChain(true);
  r.AX = 0x4800;
  r.BX = 1;
  CallInterrupt(0x21, r);
  EXPECT_EQ(r.AX, 7);
  EXPECT_EQ(r.BX, 1);
  DamageMemoryChain(false);

  r.AX = 0x4900;
  r.ES = static_cast<uint16_t>(block + 1);
  CallInterrupt(0x21, r);
  EXPECT_EQ(r.AX, 9);
  r.AX = 0x4900;
  r.ES = block;
  CallInterrupt(0x21, r);
  EXPECT_FALSE(r.FLAGS & CarryFlag);
  EXPECT_EQ(BlockParagraphs(block), 0);
  GrowFarHeap(650000);
  EXPECT_EQ(FarHeapTop(), ConventionalParagraphs);
  // The heap never gives up what the program's own arrays use.
  ShrinkFarHeap(700000);
  EXPECT_EQ(FarHeapTop(), FarHeapFloor);
}

TEST_F(Driver, DosReadsAFileIntoMemoryAndNeverPastTheEndOfIt) {
  const Bytes content = {'a', 'b', 'c', 'd', 'e'};
  ASSERT_TRUE(WriteFileAtomic("song.mid", content));
  PokeBytes(ProgramDataSegment, NameBufferOffset, Bytes{'s', 'o', 'n', 'g', '.', 'm', 'i', 'd', 0});
  Registers r = {};
  r.AX = 0x3D00;
  r.DS = 0xFFFF;
  r.DX = NameBufferOffset;
  CallInterrupt(0x21, r);
  ASSERT_FALSE(r.FLAGS & CarryFlag);
  const uint16_t handle = r.AX;
  r.AX = 0x3F00;
  r.BX = handle;
  r.CX = 3;
  r.DS = 0x5000;
  r.DX = 0;
  CallInterrupt(0x21, r);
  EXPECT_EQ(r.AX, 3);
  r.AX = 0x3F00;
  r.CX = 0x4000;
  r.DX = 3;
  CallInterrupt(0x21, r);
  EXPECT_EQ(r.AX, 2);
  EXPECT_EQ(MemoryAt(0x5000, 6), (Bytes{'a', 'b', 'c', 'd', 'e', 0}));
  r.AX = 0x3E00;
  CallInterrupt(0x21, r);
  EXPECT_FALSE(r.FLAGS & CarryFlag);
  r.AX = 0x3E00;
  CallInterrupt(0x21, r);
  EXPECT_EQ(r.AX, 6);  // closed already

  PokeBytes(ProgramDataSegment, NameBufferOffset, Bytes{'n', 'o', 'n', 'e', 0});
  r.AX = 0x3D00;
  r.DS = 0xFFFF;
  r.DX = NameBufferOffset;
  CallInterrupt(0x21, r);
  EXPECT_TRUE(r.FLAGS & CarryFlag);
  EXPECT_EQ(r.AX, 2);
}

TEST_F(Driver, MemoryBeyondSixHundredFortyKilobytesReadsAsFFAndTakesNoWrites) {
  PokeByte(0x9FFF, 15, 0x42);
  EXPECT_EQ(PeekByte(0x9FFF, 15), 0x42);
  PokeByte(0xA000, 0, 0x42);
  EXPECT_EQ(PeekByte(0xA000, 0), 0xFF);
  EXPECT_EQ(PeekByte(0xFFFF, 0x000F), 0xFF);
  EXPECT_EQ(PeekByte(0xFFFF, 0x0010), PeekByte(0, 0));  // the 8086 wraps at 1 MB
}

}  // namespace
