#include "platform/audio/fm_synth.h"

extern "C" {
#include <adplug/nukedopl.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/sound.h"
#include "platform/audio/synth.h"
#include "platform/host/host.h"

FmPatch FmPrograms[128];
FmPatch FmDrums[128];
FmVoice FmVoices[FmChannels];
uint8_t FmRegisters[0x200];

namespace {

constexpr double ChipRate = 49716;  // the chip's own sample rate: its 14.318 MHz crystal / 288
constexpr int BendRange = 2;        // semitones each way, as General MIDI has it
// The chip's output is quiet beside a SoundFont's; this brings it to the same level (x / 256).
constexpr int OutputGain = 720;
// The card's output was AC-coupled: a high-pass at a few hertz takes away the offset that the
// half-sine and rectified waves carry (a distortion guitar's is two thirds of its loudness).
constexpr double DcBlockHz = 5;
// Up to here the output is the chip's, scaled; above it the output bends towards full scale
// and never reaches it, so that the whole chip sounding at once does not clip.
constexpr double LimitKnee = 16384;
// After this many frames of silence with no key down the chip rests until the next note.
constexpr int RestAfterFrames = 2048;
// Released at this rate (or faster) a note is gone in about 20 milliseconds.
constexpr int StopRelease = 12;
// A hi-hat struck cuts the one before it (closed, pedal, open: one cymbal pair), in about 80 ms.
constexpr int ChokeRelease = 10;

// Operator register offsets of the nine channels of each register set.
constexpr int OperatorOffset[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

struct MidiChannel {
  int program = 0;
  int volume = 100;
  int expression = 127;
  int pan = 64;
  int bend = 8192;
  bool pedal = false;
};

opl3_chip Chip;
MidiChannel Channels[FmMidiChannels];
uint32_t EventCount = 0;
int SilentFrames = 0;
bool Resting = false;
// The high-pass's last input and output, left and right.
double DcLastIn[2] = {0, 0};
double DcLastOut[2] = {0, 0};

void Write(int reg, int value) {
  FmRegisters[reg] = static_cast<uint8_t>(value);
  // Buffered as the card's bus spaces them, so a key released and struck again at once is
  // still seen by the chip as two edges.
  OPL3_WriteRegBuffered(&Chip, static_cast<Bit16u>(reg), static_cast<Bit8u>(value));
}

// The register offset of a chip channel for A0h, B0h and C0h.
int ChannelRegister(int c) {
  return (c < 9 ? 0 : 0x100) + c % 9;
}

// The register offset of operator k (0 to 3) of the voice on channel c; operators 2 and 3 of a
// four-operator voice belong to the partner channel.
int OperatorRegister(int c, int k) {
  const int ch = c + (k >= 2 ? 3 : 0);
  return (ch < 9 ? 0 : 0x100) + OperatorOffset[ch % 9] + (k & 1) * 3;
}

// Channels 0-2 and 9-11 can join the channel three up into one four-operator voice.
bool PairFirst(int c) {
  return c % 9 < 3;
}
int PairBit(int first) {
  return 1 << (first < 9 ? first : first - 6);
}

FmVoice& Owner(int c) {
  return FmVoices[c].partner ? FmVoices[c - 3] : FmVoices[c];
}

// The loudness of the note in the carrier's total level: velocity, volume and expression
// each as General MIDI's 40 log10 curve, in the chip's steps of 0.75 dB.
int CarrierLevel(const FmOperator& op, int velocity, const MidiChannel& m) {
  const int keep = op.scaleLevel & 0xC0;
  if (velocity <= 0 || m.volume <= 0 || m.expression <= 0) return keep | 0x3F;
  const double db = 40 * std::log10(127.0 / velocity * 127.0 / m.volume * 127.0 / m.expression);
  const int level = (op.scaleLevel & 0x3F) + static_cast<int>(std::lround(db / 0.75));
  return keep | std::min(level, 0x3F);
}

int PanBits(int pan) {
  return pan < 43 ? 0x10 : pan > 84 ? 0x20 : 0x30;  // left, right or both speakers
}

void WriteLevels(int c) {
  const FmVoice& v = FmVoices[c];
  const int ops = v.patch->fourOp ? 4 : 2;
  for (int k = 0; k < ops; ++k) {
    const FmOperator& op = v.patch->op[k];
    const int level = FmIsCarrier(*v.patch, k)
                          ? CarrierLevel(op, v.velocity, Channels[v.midiChannel])
                          : op.scaleLevel;
    Write(0x40 + OperatorRegister(c, k), level);
  }
}

void WriteConnection(int c) {
  const FmVoice& v = FmVoices[c];
  const int pan = PanBits(Channels[v.midiChannel].pan);
  Write(0xC0 + ChannelRegister(c), v.patch->connection[0] | pan);
  if (v.patch->fourOp) Write(0xC0 + ChannelRegister(c + 3), v.patch->connection[1] | pan);
}

void WritePitch(int c) {
  const FmVoice& v = FmVoices[c];
  double key = v.key + v.patch->transpose;
  if (v.midiChannel == FmDrumChannel) {
    key = v.patch->note;
  } else {
    key += (Channels[v.midiChannel].bend - 8192) / 8192.0 * BendRange;
  }
  // The chip's frequency: f = fnum x 49716 / 2^(20 - block), fnum below 1024.
  double fnum = 440 * std::pow(2.0, (key - 69) / 12) * (1 << 20) / ChipRate;
  int block = 0;
  while (fnum >= 1023.5 && block < 7) {
    fnum /= 2;
    ++block;
  }
  const int f = std::clamp(static_cast<int>(std::lround(fnum)), 0, 1023);
  Write(0xA0 + ChannelRegister(c), f & 0xFF);
  Write(0xB0 + ChannelRegister(c), (v.keyOn ? 0x20 : 0) | block << 2 | f >> 8);
}

void KeyOff(int c) {
  FmVoice& v = FmVoices[c];
  v.keyOn = false;
  v.sustained = false;
  v.releasedAt = ++EventCount;
  const int reg = 0xB0 + ChannelRegister(c);
  Write(reg, FmRegisters[reg] & ~0x20);
}

// A voice that gives up its channel: no controller reaches its fading tail any more.
void Detach(int c) {
  FmVoice& v = Owner(c);
  if (v.keyOn) KeyOff(static_cast<int>(&v - FmVoices));
  v.midiChannel = -1;
}

// The four-operator voice on first and first + 3 becomes two free two-operator channels.
void SplitPair(int first) {
  Write(0x104, FmRegisters[0x104] & ~PairBit(first));
  FmVoices[first + 3].partner = false;
  FmVoices[first + 3].releasedAt = FmVoices[first].releasedAt;
  FmVoices[first + 3].midiChannel = -1;
}

// Channels 0-5 and 9-14 are the pairs' halves; the others serve only two-operator voices.
bool InPair(int c) {
  return c % 9 < 6;
}

// A channel for a two-operator voice: the free one released longest ago (one outside the pairs
// when that is a tie); with every channel sounding, the one whose note started first.
int TakeChannel() {
  int best = -1;
  for (int c = 0; c < FmChannels; ++c) {
    const FmVoice& v = Owner(c);
    if (v.keyOn) continue;
    const uint32_t bestAt = best < 0 ? 0 : Owner(best).releasedAt;
    if (best < 0 || v.releasedAt < bestAt || (v.releasedAt == bestAt && InPair(best) && !InPair(c)))
      best = c;
  }
  if (best < 0) {
    for (int c = 0; c < FmChannels; ++c)
      if (!FmVoices[c].partner && (best < 0 || FmVoices[c].startedAt < FmVoices[best].startedAt))
        best = c;
  }
  const int first = FmVoices[best].partner ? best - 3 : best;
  Detach(best);
  if (PairFirst(first) && (FmRegisters[0x104] & PairBit(first))) SplitPair(first);
  return best;
}

// A pair of channels for a four-operator voice: the free pair released longest ago; with none
// free, the pair whose newest note is the oldest.
int TakePair() {
  int best = -1;
  uint32_t bestAge = 0;
  for (int first = 0; first < FmChannels; ++first) {
    if (!PairFirst(first)) continue;
    const FmVoice& a = Owner(first);
    const FmVoice& b = Owner(first + 3);
    if (a.keyOn || b.keyOn) continue;
    const uint32_t age = std::max(a.releasedAt, b.releasedAt);
    if (best < 0 || age < bestAge) best = first, bestAge = age;
  }
  if (best < 0) {
    for (int first = 0; first < FmChannels; ++first) {
      if (!PairFirst(first)) continue;
      const uint32_t age = std::max(Owner(first).startedAt, Owner(first + 3).startedAt);
      if (best < 0 || age < bestAge) best = first, bestAge = age;
    }
  }
  Detach(best);
  Detach(best + 3);
  Write(0x104, FmRegisters[0x104] | PairBit(best));
  FmVoices[best + 3] = FmVoice{};
  FmVoices[best + 3].partner = true;
  return best;
}

void NoteOff(int channel, int key) {
  for (int c = 0; c < FmChannels; ++c) {
    FmVoice& v = FmVoices[c];
    if (v.partner || v.midiChannel != channel || v.key != key || !v.keyOn || v.sustained) continue;
    if (Channels[channel].pedal && channel != FmDrumChannel) {
      v.sustained = true;
    } else {
      KeyOff(c);
    }
  }
}

// Releases the voice on channel c at this rate at least (its tail included).
void FadeOut(int c, int rate) {
  const FmVoice& v = FmVoices[c];
  for (int k = 0; k < (v.patch->fourOp ? 4 : 2); ++k) {
    const int reg = 0x80 + OperatorRegister(c, k);
    if ((FmRegisters[reg] & 0x0F) < rate) Write(reg, (FmRegisters[reg] & 0xF0) | rate);
  }
  if (v.keyOn) KeyOff(c);
}

int16_t Limited(double x) {
  const double size = std::abs(x);
  if (size <= LimitKnee) return static_cast<int16_t>(std::lround(x));
  const double room = 32767 - LimitKnee;
  const double over = (size - LimitKnee) / room;
  return static_cast<int16_t>(std::copysign(std::floor(LimitKnee + room * over / (1 + over)), x));
}

bool HiHat(int key) {
  return key == 42 || key == 44 || key == 46;
}

void NoteOn(int channel, int key, int velocity) {
  if (velocity == 0) return NoteOff(channel, key);
  // A key struck again while it sounds ends its earlier note.
  for (int c = 0; c < FmChannels; ++c) {
    const FmVoice& v = FmVoices[c];
    if (!v.partner && v.midiChannel == channel && v.key == key && v.keyOn) KeyOff(c);
  }
  if (channel == FmDrumChannel && HiHat(key)) {
    for (int c = 0; c < FmChannels; ++c) {
      const FmVoice& v = FmVoices[c];
      if (!v.partner && v.midiChannel == channel && HiHat(v.key)) FadeOut(c, ChokeRelease);
    }
  }
  const FmPatch& patch =
      channel == FmDrumChannel ? FmDrums[key] : FmPrograms[Channels[channel].program];
  const int c = patch.fourOp ? TakePair() : TakeChannel();
  FmVoice& v = FmVoices[c];
  v.midiChannel = channel;
  v.key = key;
  v.velocity = velocity;
  v.patch = &patch;
  v.keyOn = true;
  v.sustained = false;
  v.startedAt = ++EventCount;
  const int ops = patch.fourOp ? 4 : 2;
  for (int k = 0; k < ops; ++k) {
    const int reg = OperatorRegister(c, k);
    Write(0x20 + reg, patch.op[k].character);
    Write(0x60 + reg, patch.op[k].attackDecay);
    Write(0x80 + reg, patch.op[k].sustainRelease);
    Write(0xE0 + reg, patch.op[k].wave);
  }
  WriteLevels(c);
  WriteConnection(c);
  WritePitch(c);
  Resting = false;
  SilentFrames = 0;
}

// Calls what for every voice the MIDI channel plays, fading ones included.
template <typename F>
void ForChannelVoices(int channel, F what) {
  for (int c = 0; c < FmChannels; ++c)
    if (!FmVoices[c].partner && FmVoices[c].midiChannel == channel) what(c);
}

void ReleaseSustained(int channel) {
  ForChannelVoices(channel, [](int c) {
    if (FmVoices[c].sustained) KeyOff(c);
  });
}

void ControlChange(int channel, int control, int value) {
  MidiChannel& m = Channels[channel];
  switch (control) {
    case 7:
    case 11:
      (control == 7 ? m.volume : m.expression) = value;
      ForChannelVoices(channel, WriteLevels);
      break;
    case 10:
      m.pan = value;
      ForChannelVoices(channel, WriteConnection);
      break;
    case 64:
      m.pedal = value >= 64;
      if (!m.pedal) ReleaseSustained(channel);
      break;
    case 120:  // all sound off
    case 123:  // all notes off
      ForChannelVoices(channel, [](int c) {
        if (FmVoices[c].keyOn) KeyOff(c);
      });
      break;
    case 121:  // reset all controllers
      m.expression = 127;
      m.bend = 8192;
      m.pedal = false;
      ReleaseSustained(channel);
      ForChannelVoices(channel, [](int c) {
        WriteLevels(c);
        WritePitch(c);
      });
      break;
    default:
      break;
  }
}

}  // namespace

bool LoadFmBank(const std::string& path, std::string& error) {
  const auto bytes = ReadFileBytes(path, FmHeaderBytes + FmMaxRecords * FmRecordBytes + 1);
  if (!bytes) {
    error = "the file cannot be read";
    return false;
  }
  return LoadFmBankFrom(*bytes, error);
}

bool LoadMusicFmBank() {
  const std::string bank = FmBankPath.empty() ? ProgramDirectory() + "QUINTRIX.FMB" : FmBankPath;
  std::string error;
  if (LoadFmBank(bank, error)) return true;
  ReportToTerminal("Music: cannot load the FM bank " + bank + ": " + error +
                   "; the music stays silent.");
  return false;
}

bool LoadFmBankFrom(const Bytes& bytes, std::string& error) {
  std::vector<FmBankRecord> records;
  if (!DecodeFmBank(bytes, records, error)) return false;
  for (const FmBankRecord& r : records) {
    if (r.kind == FmPatchKind::FallbackProgram) std::fill(FmPrograms, FmPrograms + 128, r.patch);
    if (r.kind == FmPatchKind::FallbackDrum) std::fill(FmDrums, FmDrums + 128, r.patch);
  }
  for (const FmBankRecord& r : records) {
    if (r.kind == FmPatchKind::Program) FmPrograms[r.number] = r.patch;
    if (r.kind == FmPatchKind::Drum) FmDrums[r.number] = r.patch;
  }
  return true;
}

void ResetFmSynth() {
  OPL3_Reset(&Chip, SoundSampleRate);
  std::memset(FmRegisters, 0, sizeof FmRegisters);
  std::fill(FmVoices, FmVoices + FmChannels, FmVoice{});
  std::fill(Channels, Channels + FmMidiChannels, MidiChannel{});
  EventCount = 0;
  SilentFrames = 0;
  Resting = false;
  std::fill(DcLastIn, DcLastIn + 2, 0.0);
  std::fill(DcLastOut, DcLastOut + 2, 0.0);
  Write(0x105, 0x01);  // OPL3 mode: eighteen channels, four-operator pairs, stereo
  Write(0x104, 0x00);  // every pair starts as two channels
  Write(0xBD, 0x00);   // the shallow tremolo and vibrato: the deep ones make a lead seasick
}

void PlayFmEvent(int type, int channel, int a, int b) {
  if (channel < 0 || channel >= FmMidiChannels) return;
  a &= 0x3FFF;
  b &= 0x7F;
  switch (type) {
    case 0x80:
      NoteOff(channel, a & 0x7F);
      break;
    case 0x90:
      NoteOn(channel, a & 0x7F, b);
      break;
    case 0xB0:
      ControlChange(channel, a & 0x7F, b);
      break;
    case 0xC0:
      Channels[channel].program = a & 0x7F;
      break;
    case 0xE0:
      Channels[channel].bend = a;
      ForChannelVoices(channel, WritePitch);
      break;
    default:
      break;
  }
}

void ReleaseFmNotes() {
  for (MidiChannel& m : Channels) m.pedal = false;
  for (int c = 0; c < FmChannels; ++c)
    if (!FmVoices[c].partner && FmVoices[c].keyOn) KeyOff(c);
}

void SilenceFm() {
  ReleaseFmNotes();
  for (int set = 0; set < 0x200; set += 0x100)
    for (int reg = 0x80; reg <= 0x95; ++reg)
      if ((FmRegisters[set + reg] & 0x0F) < StopRelease)
        Write(set + reg, (FmRegisters[set + reg] & 0xF0) | StopRelease);
  for (int c = 0; c < FmChannels; ++c) FmVoices[c].midiChannel = -1;
  std::fill(Channels, Channels + FmMidiChannels, MidiChannel{});
}

void RenderFm(int16_t* out, int frames) {
  if (Resting) {
    std::memset(out, 0, sizeof(int16_t) * 2 * frames);
    return;
  }
  OPL3_GenerateStream(&Chip, out, static_cast<Bit32u>(frames));
  // An operator whose note has died away still gives -1 on the negative half of its wave, as
  // the chip does; that much from every operator heard counts as silence.
  bool silent = true;
  constexpr double pole = 1 - 2 * M_PI * DcBlockHz / SoundSampleRate;
  for (int i = 0; i < 2 * frames; ++i) {
    silent = silent && out[i] <= 0 && out[i] >= -2 * FmChannels;
    const int side = i % 2;
    const double passed = out[i] - DcLastIn[side] + pole * DcLastOut[side];
    DcLastIn[side] = out[i];
    DcLastOut[side] = passed;
    out[i] = Limited(passed * OutputGain / 256);
  }
  const bool keyDown =
      std::any_of(FmVoices, FmVoices + FmChannels, [](const FmVoice& v) { return v.keyOn; });
  SilentFrames = silent && !keyDown ? SilentFrames + frames : 0;
  Resting = SilentFrames >= RestAfterFrames;
  // At rest the output is 0, and the filter goes on from there when the chip wakes.
  if (Resting) std::fill(DcLastOut, DcLastOut + 2, 0.0);
}
