// The synthesizer behind the emulated MIDI driver, driven directly and through the driver: the
// FM chip and the SoundFont alike.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/fm_synth.h"
#include "platform/audio/sound.h"
#include "platform/audio/synth.h"
#include "platform/pc/midi_driver.h"
#include "support/midi_fixture.h"
#include "support/testing.h"

namespace {

std::vector<int16_t> Render(float seconds) {
  std::vector<int16_t> samples(2 * static_cast<size_t>(seconds * SoundSampleRate));
  for (size_t at = 0; at < samples.size(); at += 2 * 512) {
    const int frames = static_cast<int>(std::min<size_t>(512, (samples.size() - at) / 2));
    SoundRender(samples.data() + at, frames);
  }
  return samples;
}

int Peak(const std::vector<int16_t>& s, size_t from = 0) {
  int peak = 0;
  for (size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::abs(int{s[i]}));
  return peak;
}

double Rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (const int16_t v : s) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / std::max<size_t>(s.size(), 1));
}

Bytes SongFile(const std::string& name) {
  auto bytes = ReadFileBytes(GameFile(name));
  EXPECT_TRUE(bytes) << name;
  return bytes.value_or(Bytes{});
}

class Synth : public ::testing::TestWithParam<SynthKind> {
 protected:
  void SetUp() override { SoundFontSynth = GetParam() == SynthKind::SoundFont; }
  void TearDown() override {
    CloseSynth();
    SoundFontPath = QUINTRIX_SOUNDFONT;
    FmBankPath = GameFile("QUINTRIX.FMB");
    SoundFontSynth = false;
  }
};

std::string KindName(const ::testing::TestParamInfo<SynthKind>& info) {
  return info.param == SynthKind::Fm ? "Fm" : "SoundFont";
}

INSTANTIATE_TEST_SUITE_P(Both, Synth, ::testing::Values(SynthKind::Fm, SynthKind::SoundFont),
                         KindName);

TEST_P(Synth, EverySongOfTheGameIsHeardWithoutClipping) {
  for (const char* name :
       {"whatage.qdx", "mandms.qdx", "shehasag.qdx", "bob.qdx", "drugood.qdx", "mmbimprs.qdx"}) {
    const Bytes song = SongFile(name);
    ASSERT_EQ(MidiFileLength(song.data(), song.size()), song.size()) << name;
    ASSERT_TRUE(SynthPlaySong(song.data(), song.size())) << name;
    const auto samples = Render(8);
    EXPECT_GT(Rms(samples), 1500) << name;
    EXPECT_LT(Peak(samples), 32000) << name;
    EXPECT_TRUE(SynthSongPlaying()) << name;
    SynthStopSong();
  }
}

TEST_P(Synth, PlaysFromItsOwnCopyOfTheSong) {
  Bytes song = ShortSong(8);
  ASSERT_TRUE(SynthPlaySong(song.data(), song.size()));
  const auto undisturbed = Render(2);
  ASSERT_GT(Rms(undisturbed), 500);
  CloseSynth();

  ASSERT_TRUE(SynthPlaySong(song.data(), song.size()));
  std::fill(song.begin(), song.end(), 0xEE);
  song.clear();
  song.shrink_to_fit();
  EXPECT_EQ(Render(2), undisturbed);
}

TEST_P(Synth, StoppingLeavesNoNoteSounding) {
  // The lead holds its notes for as long as they are on: a hanging note would stay loud.
  const Bytes song = SongFile("mandms.qdx");
  ASSERT_TRUE(SynthPlaySong(song.data(), song.size()));
  const int playing = Peak(Render(3));
  SynthStopSong();
  EXPECT_FALSE(SynthSongPlaying());
  const auto after = Render(2);
  // What is left after a second and a half is the reverb dying away.
  EXPECT_LT(Peak(after, after.size() * 3 / 4), std::min(300, playing / 10));
}

TEST_P(Synth, TheEndIsReportedAtTheLastEventNotSecondsLater) {
  const Bytes song = ShortSong(2);  // one second
  ASSERT_TRUE(SynthPlaySong(song.data(), song.size()));
  Render(0.9f);
  EXPECT_TRUE(SynthSongPlaying());
  Render(0.2f);
  EXPECT_FALSE(SynthSongPlaying());
}

TEST_P(Synth, ASongItCannotReadEndsAtOnce) {
  // A well-formed header and chunk around bytes that are no MIDI events.
  Bytes song = {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0,    0,    1,    0,
                96,  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0xF5, 0xF5, 0xF5, 0xF5};
  ASSERT_TRUE(SynthPlaySong(song.data(), song.size()));
  Render(0.1f);
  EXPECT_FALSE(SynthSongPlaying());
}

TEST_P(Synth, WithoutItsInstrumentsTheMusicStaysSilent) {
  const std::string dir = TemporaryDirectory();
  ASSERT_EQ(mkfifo((dir + "pipe").c_str(), 0600), 0);
  // Missing, a pipe nobody writes into (which must not hold the game), a folder.
  for (const std::string& path : {std::string("/nonexistent/none"), dir + "pipe", dir}) {
    SoundFontPath = path;
    FmBankPath = path;
    const Bytes song = ShortSong(4);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SynthPlaySong(song.data(), song.size())) << path;
    const std::string error = ::testing::internal::GetCapturedStderr();
    const std::string what = GetParam() == SynthKind::Fm ? "FM bank " : "SoundFont ";
    EXPECT_NE(error.find("cannot load the " + what + path), std::string::npos) << error;
    EXPECT_FALSE(SynthSongPlaying());
    EXPECT_EQ(Peak(Render(0.5f)), 0);
  }
}

// Where a song's last note ends on the chip, no key may stay down: a note the song never ends
// would hang on until the next song.
class FmSongEnd : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { SoundFontSynth = false; }
  void TearDown() override { CloseSynth(); }
};

TEST_P(FmSongEnd, NoNoteIsHeldAfterTheSongsEnd) {
  const Bytes song = SongFile(GetParam());
  ASSERT_TRUE(SynthPlaySong(song.data(), song.size()));
  std::vector<int16_t> buffer(2 * 4410);
  int tenths = 0;
  while (SynthSongPlaying() && tenths < 3000) {
    SoundRender(buffer.data(), 4410);
    ++tenths;
  }
  ASSERT_FALSE(SynthSongPlaying()) << "the song ends";
  Render(0.5f);
  for (int c = 0; c < FmChannels; ++c) EXPECT_FALSE(FmVoices[c].keyOn) << "channel " << c;
  // The last notes' release has died away completely a few seconds on.
  EXPECT_EQ(Peak(Render(6), 11 * SoundSampleRate), 0);
}

INSTANTIATE_TEST_SUITE_P(EverySong, FmSongEnd,
                         ::testing::Values("whatage.qdx", "mandms.qdx", "shehasag.qdx", "bob.qdx",
                                           "drugood.qdx", "mmbimprs.qdx"),
                         [](const auto& info) {
                           const std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(SynthChoice, TheEnvironmentOverridesTheOptionsFile) {
  struct Case {
    const char* environment;
    bool soundFontSetting;
    SynthKind chosen;
  };
  const Case cases[] = {
      {nullptr, true, SynthKind::SoundFont},
      {"", true, SynthKind::SoundFont},
      {nullptr, false, SynthKind::Fm},
      {"fm", true, SynthKind::Fm},
      {"soundfont", false, SynthKind::SoundFont},
      {"opl", false, SynthKind::Fm},
  };
  for (const Case& c : cases) {
    if (c.environment) {
      setenv("QUINTRIX_SYNTH", c.environment, 1);
    } else {
      unsetenv("QUINTRIX_SYNTH");
    }
    SoundFontSynth = c.soundFontSetting;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ChosenSynth(), c.chosen) << (c.environment ? c.environment : "(unset)");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("QUINTRIX_SYNTH=opl") != std::string::npos,
              c.environment && std::string(c.environment) == "opl")
        << said;
  }
  unsetenv("QUINTRIX_SYNTH");
  SoundFontSynth = false;
  EXPECT_EQ(SynthKindNamed("fm"), SynthKind::Fm);
  EXPECT_EQ(SynthKindNamed("soundfont"), SynthKind::SoundFont);
  EXPECT_EQ(SynthKindNamed("FM "), std::nullopt);
}

TEST(MidiFileLength, FindsTheFileInsideALargerBlockAndRejectsTheRest) {
  const Bytes song = ShortSong(1);
  Bytes padded = song;
  padded.resize(song.size() + 100, 0xAB);
  EXPECT_EQ(MidiFileLength(padded.data(), padded.size()), song.size());

  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes noTracks = song;
  noTracks[11] = 0;
  Bytes twoTracks = song;
  twoTracks[11] = 2;
  Bytes longChunk = song;
  longChunk[18] = 0x7F;
  const Case cases[] = {
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!'}},
      {"header only", Bytes(song.begin(), song.begin() + 14)},
      {"no tracks", noTracks},
      {"a track missing", twoTracks},
      {"chunk longer than the block", longChunk},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MidiFileLength(c.bytes.data(), c.bytes.size()), 0u) << c.what;
}

}  // namespace
