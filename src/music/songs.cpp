#include "music/songs.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/working_dir.h"
#include "music/driver.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/pc/clock.h"
#include "settings/options.h"

int16_t MusicEnabled = 0;

const char* const SongLabel[SongCount + 1] = {
    "", "Blink 182 #1", "Blink 182 #2", "Reel Big Fish", "NOFX #1", "NOFX #2", "Mighty Bosstones"};
const char* const SongFileName[SongCount + 1] = {
    "", "whatage.qdx", "mandms.qdx", "shehasag.qdx", "bob.qdx", "drugood.qdx", "mmbimprs.qdx"};

uint16_t SongSegments[SongHandles] = {};
int32_t SongMemoryTaken[SongHandles] = {};
int16_t SongHandle = 0;
int16_t PlayingHandle = 0;
float PlayStartTime = 0;

namespace {

constexpr int ChunkBytes = 16384;
constexpr int ChunkParagraphs = ChunkBytes / 16;
constexpr int HeapMargin = 2048;
constexpr int32_t HeapRegrowth = 650000;

bool DosCouldNotGive(uint16_t ax) {
  return ax == 7 || ax == 8;
}

void AskForBlock(int paragraphs) {
  RegisterBlock.AX = 0x4800;
  RegisterBlock.BX = static_cast<uint16_t>(paragraphs);
  CallInterrupt(0x21, RegisterBlock);
}

void DriverFunction(uint16_t function) {
  RegisterBlock.BX = function;
  CallInterrupt(SbmidiInterrupt, RegisterBlock);
}

// Calls through an interrupt whose vector leads nowhere would jump into nothing: without a
// driver the music stays silent.
bool DriverInstalled() {
  uint16_t segment = 0, offset = 0;
  GetInterruptVector(SbmidiInterrupt, segment, offset);
  if (segment != 0) return true;
  char number[8];
  std::snprintf(number, sizeof number, "%Xh", static_cast<unsigned>(SbmidiInterrupt & 0xFF));
  ReportToTerminal(std::string("Music: no MIDI driver at interrupt ") + number +
                   "; the music stays silent.");
  return false;
}

bool HasExtension(const std::string& fileName) {
  const size_t folder = fileName.find_last_of("/\\");
  return fileName.find('.', folder == std::string::npos ? 0 : folder + 1) != std::string::npos;
}

}  // namespace

int LoadSong(const std::string& fileName) {
  std::string name = fileName;
  if (!HasExtension(name)) name += ".MID";
  if (!FileExists(name)) return -1;
  const int64_t length = FileLength(name);
  if (length == 0) {
    DeleteFile(name);
    return -1;
  }
  // The name goes to DOS zero-terminated, in the program's data segment.
  if (name.size() >= NameBufferBytes) return -1;
  int h = 0;
  while (h < SongHandles && SongSegments[h] != 0) ++h;
  if (h == SongHandles) return -1;
  // A block of more than FFFFh paragraphs cannot even be asked for.
  const int64_t paragraphs = length / 16 + 1;
  if (paragraphs > 0xFFFF) return -1;

  AskForBlock(static_cast<int>(paragraphs));
  if (DosCouldNotGive(RegisterBlock.AX)) {
    SongMemoryTaken[h] = static_cast<int32_t>(length - 16 * int64_t{RegisterBlock.BX} + HeapMargin);
    ShrinkFarHeap(SongMemoryTaken[h]);
    AskForBlock(static_cast<int>(paragraphs));
    if (DosCouldNotGive(RegisterBlock.AX)) {
      GrowFarHeap(HeapRegrowth);
      SongSegments[h] = 0;
      return -1;
    }
  }
  SongSegments[h] = RegisterBlock.AX;

  Bytes zeroTerminated(name.begin(), name.end());
  zeroTerminated.push_back(0);
  PokeBytes(ProgramDataSegment, NameBufferOffset, zeroTerminated);
  RegisterBlock.AX = 0x3D00;
  RegisterBlock.DS = 0xFFFF;
  RegisterBlock.DX = NameBufferOffset;
  CallInterrupt(0x21, RegisterBlock);
  const uint16_t dosHandle = RegisterBlock.AX;

  uint16_t segment = SongSegments[h];
  for (int64_t position = 1; position <= length; position += ChunkBytes) {
    // Never more than the bytes measured: a file that grew since cannot spill past the block.
    RegisterBlock.AX = 0x3F00;
    RegisterBlock.BX = dosHandle;
    RegisterBlock.CX = static_cast<uint16_t>(std::min<int64_t>(ChunkBytes, length - position + 1));
    RegisterBlock.DX = 0;
    RegisterBlock.DS = segment;
    CallInterrupt(0x21, RegisterBlock);
    segment = static_cast<uint16_t>(segment + ChunkParagraphs);
  }

  RegisterBlock.AX = 0x3E00;
  RegisterBlock.BX = dosHandle;
  CallInterrupt(0x21, RegisterBlock);
  return h;
}

void PlaySong(int handle) {
  if (handle < 0 || handle >= SongHandles) return;
  RegisterBlock.AX = 0;
  RegisterBlock.DX = SongSegments[handle];
  DriverFunction(4);
  DriverFunction(5);
  if (RegisterBlock.AX != 0) return;
  // A song started on the stroke of midnight must still count as playing.
  PlayStartTime = std::max(Timer(), std::numeric_limits<float>::min());
  PlayingHandle = static_cast<int16_t>(handle);
}

void StopSong() {
  if (PlayStartTime != 0) {
    RegisterBlock.AX = 0;
    RegisterBlock.DX = SongSegments[PlayingHandle];
    DriverFunction(4);
  }
  PlayStartTime = 0;
}

bool SongFinished() {
  if (PlayStartTime == 0) return false;
  DriverFunction(11);
  return RegisterBlock.AX == 0;
}

void FreeSong(int handle) {
  if (handle < 0 || handle >= SongHandles) return;
  if (SongSegments[handle] != 0) {
    RegisterBlock.AX = 0x4900;
    RegisterBlock.ES = SongSegments[handle];
    CallInterrupt(0x21, RegisterBlock);
    GrowFarHeap(HeapRegrowth);
  }
  SongSegments[handle] = 0;
  SongMemoryTaken[handle] = 0;
}

void FreeAllSongs() {
  for (int h = 0; h < SongHandles; ++h)
    if (SongSegments[h] != 0) FreeSong(h);
}

void NextSong() {
  if (!MusicEnabled) return;
  StopSong();
  FreeSong(SongHandle);
  if (std::none_of(SongOn + 1, SongOn + SongCount + 1, [](int16_t on) { return on == 1; })) {
    CurrentSong = 0;
    return;
  }
  const int16_t previous = CurrentSong;
  for (int s = std::max(previous + 1, 1); s <= SongCount && CurrentSong == previous; ++s)
    if (SongOn[s] == 1) CurrentSong = static_cast<int16_t>(s);
  for (int s = 1; s <= SongCount && CurrentSong == previous; ++s)
    if (SongOn[s] == 1) CurrentSong = static_cast<int16_t>(s);
  if (!DriverInstalled()) {
    SongHandle = -1;
    return;
  }
  SongHandle = static_cast<int16_t>(LoadSong(WorkingDir + SongFileName[CurrentSong]));
  PlaySong(SongHandle);
}
