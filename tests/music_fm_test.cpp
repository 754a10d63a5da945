// The FM chip's voice driver: the register writes a song's MIDI events turn into, checked
// against the chip's register layout and the bank's patches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/fm_synth.h"
#include "platform/audio/sound.h"
#include "support/testing.h"

namespace {

int ChannelOffset(int c) {
  return (c < 9 ? 0 : 0x100) + c % 9;
}

// Operator k of the voice on channel c; a four-operator voice has its last two three channels up.
int OperatorOffset(int c, int k) {
  static const int offsets[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
  const int ch = c + (k >= 2 ? 3 : 0);
  return (ch < 9 ? 0 : 0x100) + offsets[ch % 9] + (k & 1) * 3;
}

double ChannelHz(int c) {
  const int b0 = FmRegisters[0xB0 + ChannelOffset(c)];
  const int fnum = FmRegisters[0xA0 + ChannelOffset(c)] | (b0 & 3) << 8;
  return fnum * 49716.0 / (1 << (20 - (b0 >> 2 & 7)));
}

double KeyHz(double key) {
  return 440 * std::pow(2.0, (key - 69) / 12);
}

bool KeyDown(int c) {
  return FmRegisters[0xB0 + ChannelOffset(c)] & 0x20;
}

// The channel whose voice plays this key with its key down, or -1.
int VoiceOf(int midiChannel, int key) {
  for (int c = 0; c < FmChannels; ++c) {
    const FmVoice& v = FmVoices[c];
    if (!v.partner && v.midiChannel == midiChannel && v.key == key && v.keyOn) return c;
  }
  return -1;
}

// Every register of the voice on channel c holds what the patch says; the carriers' levels are
// quieter by the given number of steps.
void ExpectPatch(int c, const FmPatch& patch, int quieter) {
  const int ops = patch.fourOp ? 4 : 2;
  for (int k = 0; k < ops; ++k) {
    const FmOperator& op = patch.op[k];
    const int at = OperatorOffset(c, k);
    EXPECT_EQ(FmRegisters[0x20 + at], op.character) << "operator " << k;
    EXPECT_EQ(FmRegisters[0x60 + at], op.attackDecay) << "operator " << k;
    EXPECT_EQ(FmRegisters[0x80 + at], op.sustainRelease) << "operator " << k;
    EXPECT_EQ(FmRegisters[0xE0 + at], op.wave) << "operator " << k;
    const int level = FmIsCarrier(patch, k) ? std::min(63, (op.scaleLevel & 0x3F) + quieter)
                                            : op.scaleLevel & 0x3F;
    EXPECT_EQ(FmRegisters[0x40 + at], (op.scaleLevel & 0xC0) | level) << "operator " << k;
  }
  // Both speakers, and the patch's feedback and connection.
  EXPECT_EQ(FmRegisters[0xC0 + ChannelOffset(c)], 0x30 | patch.connection[0]);
  const int pairBit = 1 << (c < 9 ? c : c - 6);
  if (patch.fourOp) {
    EXPECT_EQ(FmRegisters[0xC0 + ChannelOffset(c + 3)], 0x30 | patch.connection[1]);
    EXPECT_TRUE(FmRegisters[0x104] & pairBit) << "channel " << c;
  } else if (c % 9 < 3) {
    EXPECT_FALSE(FmRegisters[0x104] & pairBit) << "channel " << c;
  }
}

class FmDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadFmBank(GameFile("QUINTRIX.FMB"), error)) << error;
    ResetFmSynth();
    for (int channel : {0, 1, 9}) PlayFmEvent(0xB0, channel, 7, 127);  // full volume
  }
};

TEST_F(FmDriver, TheChipIsInItsEighteenChannelModeWithNoKeyDown) {
  EXPECT_EQ(FmRegisters[0x105], 1);
  for (int c = 0; c < FmChannels; ++c) EXPECT_FALSE(KeyDown(c)) << c;
}

TEST_F(FmDriver, ANoteSoundsAsItsPatchSaysAndFollowsBendAndVolume) {
  PlayFmEvent(0xC0, 0, 80, 0);  // Lead 1 (square)
  PlayFmEvent(0x90, 0, 69, 127);
  const int c = VoiceOf(0, 69);
  ASSERT_GE(c, 0);
  ExpectPatch(c, FmPrograms[80], 0);
  EXPECT_TRUE(KeyDown(c));
  EXPECT_NEAR(ChannelHz(c), KeyHz(69 + FmPrograms[80].transpose), 0.5);

  struct Bend {
    int value;
    double semitones;
  };
  for (const Bend b : {Bend{16383, 2 * 8191.0 / 8192}, Bend{0, -2}, Bend{8192, 0}}) {
    PlayFmEvent(0xE0, 0, b.value, 0);
    EXPECT_NEAR(ChannelHz(c), KeyHz(69 + b.semitones), 0.5) << b.value;
    EXPECT_TRUE(KeyDown(c));
  }
  // Half the volume is 40 log10 (127 / 64) = 11.9 dB: 16 steps of 0.75 dB on the carriers.
  PlayFmEvent(0xB0, 0, 7, 64);
  ExpectPatch(c, FmPrograms[80], 16);
  PlayFmEvent(0xB0, 0, 7, 127);
  ExpectPatch(c, FmPrograms[80], 0);
  // The chip has a left and a right output and no more: pan picks one of them or both.
  for (const auto& [pan, bits] : {std::pair{0, 0x10}, {127, 0x20}, {64, 0x30}}) {
    PlayFmEvent(0xB0, 0, 10, pan);
    EXPECT_EQ(FmRegisters[0xC0 + ChannelOffset(c)] & 0x30, bits) << pan;
  }

  PlayFmEvent(0x80, 0, 69, 0);
  EXPECT_FALSE(KeyDown(c));
  EXPECT_EQ(VoiceOf(0, 69), -1);
}

TEST_F(FmDriver, VelocityAndProgramChooseTheLevelAndThePatchOfTheNextNote) {
  PlayFmEvent(0xC0, 1, 33, 0);  // Electric Bass (finger)
  PlayFmEvent(0x90, 1, 40, 64);
  const int bass = VoiceOf(1, 40);
  ASSERT_GE(bass, 0);
  ExpectPatch(bass, FmPrograms[33], 16);
  PlayFmEvent(0xC0, 1, 38, 0);  // Synth Bass 1: the sounding note keeps its patch
  ExpectPatch(bass, FmPrograms[33], 16);
  PlayFmEvent(0x90, 1, 43, 127);
  ASSERT_GE(VoiceOf(1, 43), 0);
  ExpectPatch(VoiceOf(1, 43), FmPrograms[38], 0);
}

TEST_F(FmDriver, ThePedalHoldsReleasedNotesUntilItIsLifted) {
  PlayFmEvent(0x90, 0, 60, 100);
  PlayFmEvent(0xB0, 0, 64, 127);
  PlayFmEvent(0x80, 0, 60, 0);
  PlayFmEvent(0x90, 0, 64, 100);
  PlayFmEvent(0x80, 0, 64, 0);
  const int first = VoiceOf(0, 60);
  const int second = VoiceOf(0, 64);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(KeyDown(first));
  EXPECT_TRUE(KeyDown(second));
  PlayFmEvent(0xB0, 0, 64, 0);
  EXPECT_FALSE(KeyDown(first));
  EXPECT_FALSE(KeyDown(second));
}

TEST_F(FmDriver, DrumsPlayTheirOwnPatchAtTheirOwnPitch) {
  for (const int key : {36, 38, 42, 46, 47, 49, 50, 51, 60}) {
    PlayFmEvent(0xE0, 9, 16383, 0);  // a bend on the drum channel moves no drum
    PlayFmEvent(0x90, 9, key, 127);
    const int c = VoiceOf(9, key);
    ASSERT_GE(c, 0) << key;
    ExpectPatch(c, FmDrums[key], 0);
    EXPECT_NEAR(ChannelHz(c), KeyHz(FmDrums[key].note), KeyHz(FmDrums[key].note) * 0.003) << key;
    PlayFmEvent(0x80, 9, key, 0);
    EXPECT_FALSE(KeyDown(c)) << key;
  }
}

TEST_F(FmDriver, AHiHatCutsTheOneBeforeIt) {
  PlayFmEvent(0x90, 9, 46, 100);  // open
  const int open = VoiceOf(9, 46);
  ASSERT_GE(open, 0);
  PlayFmEvent(0x80, 9, 46, 0);  // its key is up, but it rings on
  PlayFmEvent(0x90, 9, 36, 100);
  PlayFmEvent(0x90, 9, 42, 127);  // closed
  const int kick = VoiceOf(9, 36);
  for (int k = 0; k < 2; ++k) {
    EXPECT_GE(FmRegisters[0x80 + OperatorOffset(open, k)] & 0x0F, 10) << "operator " << k;
    EXPECT_EQ(FmRegisters[0x80 + OperatorOffset(kick, k)], FmDrums[36].op[k].sustainRelease);
  }
  ExpectPatch(VoiceOf(9, 42), FmDrums[42], 0);
}

TEST_F(FmDriver, AFourOperatorPatchJoinsTwoChannelsAndGivesThemBack) {
  int program = 0;
  while (program < 128 && !FmPrograms[program].fourOp) ++program;
  ASSERT_LT(program, 128) << "the bank has a four-operator program";
  PlayFmEvent(0xC0, 0, program, 0);
  PlayFmEvent(0x90, 0, 60, 127);
  const int c = VoiceOf(0, 60);
  ASSERT_GE(c, 0);
  ASSERT_LT(c % 9, 3);
  ExpectPatch(c, FmPrograms[program], 0);
  EXPECT_TRUE(FmVoices[c + 3].partner);
  PlayFmEvent(0x80, 0, 60, 0);

  // Two-operator notes on every channel: the pair comes apart again.
  PlayFmEvent(0xC0, 0, 0, 0);
  ASSERT_FALSE(FmPrograms[0].fourOp);
  for (int key = 40; key < 40 + FmChannels; ++key) PlayFmEvent(0x90, 0, key, 127);
  EXPECT_GE(VoiceOf(0, 40 + FmChannels - 1), 0);
  EXPECT_EQ(FmRegisters[0x104], 0);
  for (int ch = 0; ch < FmChannels; ++ch) EXPECT_TRUE(KeyDown(ch)) << ch;
}

TEST_F(FmDriver, WithEveryChannelSoundingTheOldestNoteGivesWay) {
  PlayFmEvent(0xC0, 0, 0, 0);
  std::set<int> channels;
  for (int key = 40; key < 40 + FmChannels; ++key) {
    PlayFmEvent(0x90, 0, key, 127);
    channels.insert(VoiceOf(0, key));
  }
  EXPECT_EQ(channels.size(), static_cast<size_t>(FmChannels));
  const int oldest = VoiceOf(0, 40);
  PlayFmEvent(0x90, 0, 80, 127);
  EXPECT_EQ(VoiceOf(0, 40), -1);
  EXPECT_EQ(VoiceOf(0, 80), oldest);
  EXPECT_NEAR(ChannelHz(oldest), KeyHz(80), 1);

  // A free channel is taken before any sounding note is stolen.
  const int freed = VoiceOf(0, 45);
  PlayFmEvent(0x80, 0, 45, 0);
  PlayFmEvent(0x90, 0, 81, 127);
  EXPECT_EQ(VoiceOf(0, 81), freed);
  EXPECT_GE(VoiceOf(0, 41), 0);

  // A four-operator note takes the pair whose newer note is the oldest and silences both.
  int program = 0;
  while (program < 128 && !FmPrograms[program].fourOp) ++program;
  ASSERT_LT(program, 128);
  PlayFmEvent(0xC0, 0, program, 0);
  PlayFmEvent(0x90, 0, 90, 127);
  const int pair = VoiceOf(0, 90);
  ASSERT_GE(pair, 0);
  int sounding = 0;
  for (int key = 41; key < 40 + FmChannels; ++key) sounding += VoiceOf(0, key) >= 0;
  sounding += (VoiceOf(0, 80) >= 0) + (VoiceOf(0, 81) >= 0);
  EXPECT_EQ(sounding, FmChannels - 2);
}

TEST_F(FmDriver, AKeyStruckAgainEndsItsEarlierNote) {
  PlayFmEvent(0x90, 0, 60, 100);
  PlayFmEvent(0x90, 0, 60, 100);
  int down = 0;
  for (int c = 0; c < FmChannels; ++c) down += FmVoices[c].keyOn;
  EXPECT_EQ(down, 1);
  PlayFmEvent(0x80, 0, 60, 0);
  for (int c = 0; c < FmChannels; ++c) EXPECT_FALSE(KeyDown(c)) << c;
}

TEST_F(FmDriver, TheEndOfASongAndAStopLeaveNoKeyDown) {
  PlayFmEvent(0xB0, 0, 64, 127);
  for (int key = 50; key < 56; ++key) PlayFmEvent(0x90, 0, key, 100);
  PlayFmEvent(0x80, 0, 50, 0);  // held by the pedal
  PlayFmEvent(0x90, 9, 36, 100);
  ReleaseFmNotes();
  for (int c = 0; c < FmChannels; ++c) EXPECT_FALSE(KeyDown(c)) << c;

  PlayFmEvent(0x90, 0, 60, 100);
  SilenceFm();
  for (int c = 0; c < FmChannels; ++c) EXPECT_FALSE(KeyDown(c)) << c;
  // Every operator fades within milliseconds; the next song starts from the defaults.
  for (int reg = 0x80; reg <= 0x95; ++reg) {
    if (reg % 8 >= 6) continue;
    EXPECT_GE(FmRegisters[reg] & 0x0F, 12) << std::hex << reg;
    EXPECT_GE(FmRegisters[0x100 + reg] & 0x0F, 12) << std::hex << reg;
  }
  PlayFmEvent(0x90, 0, 60, 127);
  ExpectPatch(VoiceOf(0, 60), FmPrograms[0], 6);  // volume 100: 4.2 dB
}

// The strength of the first harmonics of f0 in the left channel, in dB below the strongest of
// them (Goertzel's transform at each harmonic, through a Hann window that keeps the
// neighbours out of each other's bins).
std::vector<double> HarmonicLevels(const std::vector<int16_t>& stereo, double f0, int count) {
  const size_t frames = stereo.size() / 2;
  std::vector<double> power;
  for (int h = 1; h <= count; ++h) {
    const double w = 2 * M_PI * f0 * h / SoundSampleRate;
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < frames; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * i / (frames - 1));
      const double s0 = stereo[2 * i] * hann + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    power.push_back(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2);
  }
  const double strongest = *std::max_element(power.begin(), power.end());
  std::vector<double> db;
  for (const double p : power) db.push_back(10 * std::log10(std::max(p, 1e-30) / strongest));
  return db;
}

// A modulator set near a null of its Bessel function leaves a note with hardly any
// fundamental, and the ear hears it at another pitch: Lead 1 once sounded two octaves and a
// third up. Every program the songs use, and the fallback for the others, must sound at the
// pitch of its key in the first half second of a note, over three octaves.
TEST_F(FmDriver, EveryProgramSoundsAtThePitchOfItsKey) {
  std::vector<FmBankRecord> records;
  std::string error;
  ASSERT_TRUE(
      DecodeFmBank(ReadFileBytes(GameFile("QUINTRIX.FMB")).value_or(Bytes{}), records, error))
      << error;
  std::vector<int> programs = {0};  // not in the bank: the fallback
  for (const FmBankRecord& r : records)
    if (r.kind == FmPatchKind::Program) programs.push_back(r.number);
  for (const int program : programs) {
    for (const int key : {48, 60, 72}) {
      ResetFmSynth();
      PlayFmEvent(0xB0, 0, 7, 127);
      PlayFmEvent(0xC0, 0, program, 0);
      PlayFmEvent(0x90, 0, key, 100);
      std::vector<int16_t> attack(2 * SoundSampleRate / 20), held(2 * SoundSampleRate / 2);
      RenderFm(attack.data(), static_cast<int>(attack.size() / 2));
      RenderFm(held.data(), static_cast<int>(held.size() / 2));
      const auto db = HarmonicLevels(held, KeyHz(key + FmPrograms[program].transpose), 8);
      std::string levels;
      for (const double d : db) levels += " " + std::to_string(std::lround(d));
      EXPECT_GE(db[0], -6) << "program " << program + 1 << " key " << key << ":" << levels;
    }
  }
}

// The left channel's samples of what the chip plays in the given time.
std::vector<int16_t> RenderLeft(double seconds) {
  std::vector<int16_t> stereo(2 * static_cast<size_t>(seconds * SoundSampleRate));
  RenderFm(stereo.data(), static_cast<int>(stereo.size() / 2));
  std::vector<int16_t> left;
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

// The card's output was AC-coupled: a half-sine carrier's offset (three quarters of the
// note's loudness at the chip) does not reach the speakers.
TEST_F(FmDriver, TheOutputCarriesNoOffset) {
  PlayFmEvent(0xC0, 0, 30, 0);  // Distortion Guitar: half-sine carriers
  for (const int key : {40, 47, 52}) PlayFmEvent(0x90, 0, key, 110);
  RenderLeft(0.5);  // the filter settles
  const std::vector<int16_t> held = RenderLeft(1);
  double sum = 0, squares = 0;
  for (const int16_t s : held) sum += s, squares += double(s) * s;
  const double mean = sum / held.size(), rms = std::sqrt(squares / held.size());
  ASSERT_GT(rms, 1000);
  EXPECT_LT(std::abs(mean), 0.1 * rms) << "mean " << mean << ", rms " << rms;
}

// Eighteen loud voices at once drive the chip to its limit; the output bends, it never clips.
TEST_F(FmDriver, TheWholeChipAtFullLevelDoesNotClip) {
  PlayFmEvent(0xC0, 0, 81, 0);  // Lead 2 (sawtooth), the loudest
  for (int key = 36; key < 36 + FmChannels; ++key) PlayFmEvent(0x90, 0, key, 127);
  int clipped = 0, loud = 0;
  for (const int16_t s : RenderLeft(0.5)) {
    clipped += s >= 32767 || s <= -32767;
    loud += std::abs(s) > 24000;
  }
  EXPECT_GT(loud, 0);  // it is played near full scale
  EXPECT_EQ(clipped, 0);
}

TEST(FmBank, OnlyAWholeSoundBankIsTaken) {
  std::vector<FmBankRecord> records;
  std::string error;
  const Bytes good = ReadFileBytes(GameFile("QUINTRIX.FMB")).value_or(Bytes{});
  ASSERT_TRUE(DecodeFmBank(good, records, error)) << error;
  EXPECT_EQ(EncodeFmBank(records), good);

  auto changed = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  const size_t first = FmHeaderBytes;  // the first record
  Bytes twice = good;
  twice.insert(twice.end(), good.begin() + first, good.begin() + first + FmRecordBytes);
  ++twice[6];
  Bytes noFallbacks = good;
  for (size_t at = first; at < noFallbacks.size(); at += FmRecordBytes) {
    if (noFallbacks[at] <= 2) continue;
    noFallbacks[at] -= 2;  // the fallbacks become program 128 and drum 127
    noFallbacks[at + 1] = 127;
  }
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"cut short", Bytes(good.begin(), good.end() - 1)},
      {"another magic", changed(0, 'X')},
      {"another version", changed(4, 2)},
      {"an unknown kind", changed(first, 9)},
      {"a program beyond 127", changed(first + 1, 128)},
      {"unknown flags", changed(first + 2, 2)},
      {"a wave beyond 7", changed(first + 8 + 4, 8)},
      {"a transpose beyond four octaves", changed(first + 5, 60)},
      {"a patch given twice", twice},
      {"no fallbacks", noFallbacks},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(DecodeFmBank(c.bytes, records, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
