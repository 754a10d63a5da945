/*
 * Emulates the parts of a PC that the program uses: memory, interrupt vectors, and a DOS that
 * hands out memory blocks and reads files. PcInterrupt sends 21h to Dos and looks up other numbers
 * in the vector table, which lies in the emulated memory and so changes with pokes. One Machine
 * holds this state; the counters and the log stand outside it and outlast a reset. The far heap
 * and the DOS blocks share the memory below 640 KB, with heapTop as the border between them.
 */
#include "platform/pc/pc.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "platform/pc/midi_driver.h"

int64_t PeekCount = 0;
int64_t InterruptCount = 0;
bool LogInterrupts = false;
std::vector<InterruptRecord> InterruptLog;

namespace {

constexpr int MemoryBytes = ConventionalParagraphs * 16;

// A stretch of paragraphs, used for allocated blocks and for the free gaps between them.
struct Block {
  uint16_t segment;
  int paragraphs;
};

// The whole contents are loaded at the open; position never passes the end of data.
struct OpenFile {
  Bytes data;
  size_t position = 0;
};

struct Machine {
  std::vector<uint8_t> memory = std::vector<uint8_t>(MemoryBytes, 0);
  std::vector<Block> blocks;  // sorted by segment, all above the far heap
  // At 640 KB DOS has nothing to give, so an allocation fails until ShrinkFarHeap lowers this.
  uint16_t heapTop = ConventionalParagraphs;
  bool chainDamaged = false;
  std::map<uint16_t, OpenFile> files;
  uint16_t nextFileHandle = 5;  // 0 to 4 are the standard devices
};

void InstallDriver(Machine& m);

// The machine is built on first use. InstallDriver gets it as an argument, since calling Pc() from
// there would re-enter the initialisation of the static.
Machine& Pc() {
  static Machine machine = [] {
    Machine m;
    InstallDriver(m);
    return m;
  }();
  return machine;
}

uint32_t Linear(uint16_t segment, uint16_t offset) {
  // 0700h:0180h is 7180h, and FFFFh:0010h wraps to 0.
  return (static_cast<uint32_t>(segment) * 16 + offset) & 0xFFFFF;
}

// A vector takes four bytes, offset before segment and each low byte first, as the 8086 keeps
// them: number 80h lies at 200h.
void WriteVector(Machine& m, int number, uint16_t segment, uint16_t offset) {
  const uint32_t at = static_cast<uint32_t>(number) * 4;
  m.memory[at] = static_cast<uint8_t>(offset);
  m.memory[at + 1] = static_cast<uint8_t>(offset >> 8);
  m.memory[at + 2] = static_cast<uint8_t>(segment);
  m.memory[at + 3] = static_cast<uint8_t>(segment >> 8);
}

void ReadVector(const Machine& m, int number, uint16_t& segment, uint16_t& offset) {
  const uint32_t at = static_cast<uint32_t>(number & 0xFF) * 4;
  offset = static_cast<uint16_t>(m.memory[at] | m.memory[at + 1] << 8);
  segment = static_cast<uint16_t>(m.memory[at + 2] | m.memory[at + 3] << 8);
}

void InstallDriver(Machine& m) {
  const char* name = "SBMIDI";
  for (int i = 0; name[i]; ++i) m.memory[Linear(DriverSegment, i)] = static_cast<uint8_t>(name[i]);
  const Bytes handler = DriverHandlerBytes();
  for (size_t i = 0; i < handler.size(); ++i)
    m.memory[Linear(DriverSegment, static_cast<uint16_t>(DriverEntryOffset + i))] = handler[i];
  // The upper vectors are emptied before the driver takes its own; the other way round the loop
  // would wipe it out.
  for (int v = 0x80; v <= 0xFF; ++v) WriteVector(m, v, 0, 0);
  WriteVector(m, DriverInterrupt, DriverSegment, DriverEntryOffset);
}

// The free stretches of DOS memory between the far heap and 640 KB, lowest first.
std::vector<Block> FreeStretches(const Machine& m) {
  std::vector<Block> free;
  // Sweeps upwards with from as the first paragraph not yet accounted for, which needs the blocks
  // sorted. With the heap's top at 9000h and a block of 200h paragraphs at 9100h, the gaps are
  // 100h at 9000h and D00h at 9300h.
  int from = m.heapTop;
  for (const Block& b : m.blocks) {
    if (b.segment > from) free.push_back({static_cast<uint16_t>(from), b.segment - from});
    from = std::max(from, b.segment + b.paragraphs);
  }
  if (from < ConventionalParagraphs)
    free.push_back({static_cast<uint16_t>(from), ConventionalParagraphs - from});
  return free;
}

int Largest(const Machine& m) {
  int largest = 0;
  for (const Block& b : FreeStretches(m)) largest = std::max(largest, b.paragraphs);
  return largest;
}

void Fail(Registers& r, uint16_t code) {
  r.AX = code;
  r.FLAGS |= CarryFlag;
}

void Allocate(Machine& m, Registers& r) {
  // A request for nothing still takes one paragraph; an empty block would leave its place free,
  // and the same segment could be given out twice.
  const int wanted = std::max<int>(r.BX, 1);
  if (m.chainDamaged) {
    r.BX = static_cast<uint16_t>(Largest(m));
    return Fail(r, 7);
  }
  // The lowest stretch that is large enough is used, from its bottom. The list is sorted again
  // because FreeStretches and GrowFarHeap depend on its order.
  for (const Block& stretch : FreeStretches(m)) {
    if (stretch.paragraphs < wanted) continue;
    m.blocks.push_back({stretch.segment, wanted});
    std::sort(m.blocks.begin(), m.blocks.end(),
              [](const Block& a, const Block& b) { return a.segment < b.segment; });
    r.AX = stretch.segment;
    return;
  }
  // On failure BX tells the caller how much it could still get.
  r.BX = static_cast<uint16_t>(Largest(m));
  Fail(r, 8);
}

void Release(Machine& m, Registers& r) {
  if (m.chainDamaged) return Fail(r, 7);
  // Only the exact segment that Allocate returned matches; an address inside a block is error 9.
  const auto found = std::find_if(m.blocks.begin(), m.blocks.end(),
                                  [&](const Block& b) { return b.segment == r.ES; });
  if (found == m.blocks.end()) return Fail(r, 9);
  m.blocks.erase(found);
}

uint16_t OpenFileHandle(Machine& m, Bytes data) {
  if (data.size() > static_cast<size_t>(MemoryBytes)) data.resize(MemoryBytes);
  const uint16_t handle = m.nextFileHandle++;
  // After 65535 the counter wraps to 0 and goes on at 5, clear of the standard devices.
  if (m.nextFileHandle == 0) m.nextFileHandle = 5;
  m.files[handle] = OpenFile{std::move(data), 0};
  return handle;
}

void OpenFileForReading(Machine& m, Registers& r) {
  std::string name;
  // Without a terminator the name ends after 64 KB, when the offset has come round to DX again.
  // These reads go through PeekByte and so add to PeekCount.
  for (uint32_t i = 0; i < 0x10000; ++i) {
    const uint8_t c = PeekByte(r.DS, static_cast<uint16_t>(r.DX + i));
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  // No file DOS opens can hold more than conventional memory could take in.
  auto data = ReadFileBytes(name, MemoryBytes);
  if (!data) return Fail(r, 2);
  r.AX = OpenFileHandle(m, std::move(*data));
}

void ReadFromFile(Machine& m, Registers& r) {
  const auto file = m.files.find(r.BX);
  if (file == m.files.end()) return Fail(r, 6);
  OpenFile& f = file->second;
  // With 4 bytes left and CX = 16 the count is 4; at the end of the file it is 0, returned without
  // an error.
  const size_t count = std::min<size_t>(r.CX, f.data.size() - f.position);
  const uint32_t start = Linear(r.DS, r.DX);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t at = start + static_cast<uint32_t>(i);
    if (at < static_cast<uint32_t>(MemoryBytes)) m.memory[at] = f.data[f.position + i];
  }
  f.position += count;
  r.AX = static_cast<uint16_t>(count);
}

void CloseFile(Machine& m, Registers& r) {
  if (m.files.erase(r.BX) == 0) Fail(r, 6);
}

void Dos(Machine& m, Registers& r) {
  // Cleared first, so that the flag is set afterwards only if Fail was called.
  r.FLAGS &= static_cast<uint16_t>(~CarryFlag);
  switch (r.AX >> 8) {
    case 0x35: {
      uint16_t segment = 0, offset = 0;
      ReadVector(m, r.AX & 0xFF, segment, offset);
      r.ES = segment;
      r.BX = offset;
      break;
    }
    case 0x3D:
      OpenFileForReading(m, r);
      break;
    case 0x3E:
      CloseFile(m, r);
      break;
    case 0x3F:
      ReadFromFile(m, r);
      break;
    case 0x48:
      Allocate(m, r);
      break;
    case 0x49:
      Release(m, r);
      break;
    default:
      Fail(r, 1);
  }
}

}  // namespace

uint16_t OpenDosFile(Bytes data) {
  return OpenFileHandle(Pc(), std::move(data));
}

void PcInterrupt(int number, Registers& block) {
  ++InterruptCount;
  // Logged before the call, which overwrites the block with its results.
  if (LogInterrupts) InterruptLog.push_back({number, block});
  Machine& m = Pc();
  if (number == 0x21) return Dos(m, block);
  uint16_t segment = 0, offset = 0;
  ReadVector(m, number, segment, offset);
  // The vector must hold exactly this pair; another segment and offset for the same address do not
  // reach the driver.
  if (segment == DriverSegment && offset == DriverEntryOffset) MidiDriverInterrupt(block);
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  ++PeekCount;
  const uint32_t at = Linear(segment, offset);
  return at < static_cast<uint32_t>(MemoryBytes) ? Pc().memory[at] : 0xFF;
}

Bytes MemoryAt(uint16_t segment, size_t count) {
  const uint32_t start = Linear(segment, 0);
  // Filled with FFh beforehand, so the part beyond 640 KB keeps the value PeekByte gives there.
  Bytes bytes(count, 0xFF);
  for (size_t i = 0; i < count && start + i < static_cast<uint32_t>(MemoryBytes); ++i)
    bytes[i] = Pc().memory[start + i];
  return bytes;
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  const uint32_t at = Linear(segment, offset);
  if (at < static_cast<uint32_t>(MemoryBytes)) Pc().memory[at] = value;
}

void PokeBytes(uint16_t segment, uint16_t offset, const Bytes& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    PokeByte(segment, static_cast<uint16_t>(offset + i), bytes[i]);
}

int32_t ShrinkFarHeap(int32_t bytes) {
  Machine& m = Pc();
  // Rounded up to whole paragraphs: 100 bytes give up 7 of them, 112 bytes. Zero or a negative
  // size changes nothing and just returns the present size.
  const int paragraphs = bytes > 0 ? (bytes + 15) / 16 : 0;
  m.heapTop = static_cast<uint16_t>(std::max<int>(FarHeapFloor, m.heapTop - paragraphs));
  return (m.heapTop - FarHeapBase) * 16;
}

int32_t GrowFarHeap(int32_t bytes) {
  Machine& m = Pc();
  int room = ConventionalParagraphs - m.heapTop;
  // The heap must stay in one piece, so it can grow only as far as the lowest block, the first in
  // the sorted list.
  if (!m.blocks.empty()) room = m.blocks.front().segment - m.heapTop;
  const int paragraphs = bytes > 0 ? std::min(room, (bytes + 15) / 16) : 0;
  m.heapTop = static_cast<uint16_t>(m.heapTop + paragraphs);
  return (m.heapTop - FarHeapBase) * 16;
}

uint16_t FarHeapTop() {
  return Pc().heapTop;
}

int LargestFreeBlock() {
  return Largest(Pc());
}

int BlockParagraphs(uint16_t segment) {
  for (const Block& b : Pc().blocks)
    if (b.segment == segment) return b.paragraphs;
  return 0;
}

void ResetPc() {
  Machine& m = Pc();
  // The song's segment is kept by the driver, outside Machine, so it needs a reset of its own. The
  // fresh Machine has zeroed memory, and the driver must be installed in it again.
  ResetMidiDriver();
  m = Machine{};
  InstallDriver(m);
}

void SetInterruptVector(int number, uint16_t segment, uint16_t offset) {
  WriteVector(Pc(), number & 0xFF, segment, offset);
}

void DamageMemoryChain(bool damaged) {
  Pc().chainDamaged = damaged;
}

Bytes DriverHandlerBytes() {
  // Not machine code: a recognisable pattern that stands in for the driver's entry point.
  const std::string banner = "QUINTRIX MIDI DRIVER 1.0 ";
  Bytes bytes(banner.begin(), banner.end());
  // A fixed start makes every call return the same bytes, so they match those InstallDriver put
  // into memory.
  uint32_t state = 0x2A6D1F35;
  while (bytes.size() < 256) {
    state = state * 1103515245u + 12345u;
    bytes.push_back(static_cast<uint8_t>(state >> 16));
  }
  return bytes;
}
