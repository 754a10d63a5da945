// Loading, playing and rotating the background songs on the emulated PC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/mouse_wait.h"
#include "core/startup.h"
#include "core/working_dir.h"
#include "music/driver.h"
#include "music/songs.h"
#include "platform/audio/synth.h"
#include "platform/headless/headless.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "support/midi_fixture.h"
#include "support/testing.h"
#include "ui/mouse.h"

namespace {

class Songs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPc();
    std::fill(SongSegments, SongSegments + SongHandles, 0);
    std::fill(SongMemoryTaken, SongMemoryTaken + SongHandles, 0);
    SongHandle = 0;
    PlayingHandle = 0;
    PlayStartTime = 0;
    MusicEnabled = 1;
    SbmidiInterrupt = DriverInterrupt;
    std::fill(SongOn + 1, SongOn + 7, 1);
    CurrentSong = 1;
    WorkingDir = TemporaryDirectory();
    for (int s = 1; s <= SongCount; ++s)
      ASSERT_TRUE(WriteFileAtomic(WorkingDir + SongFileName[s], ShortSong(2, 60 + 2 * s)));
    LogInterrupts = true;
    InterruptLog.clear();
  }
  void TearDown() override {
    LogInterrupts = false;
    InterruptLog.clear();
    ResetPc();
    MusicEnabled = 0;
    WorkingDir.clear();
  }
};

// Functions 4, 5 and 11, the end of a song and the rotation are the same whichever synthesizer
// plays the notes.
class SongsOnEither : public Songs, public ::testing::WithParamInterface<SynthKind> {
 protected:
  void SetUp() override {
    CloseSynth();
    SoundFontSynth = GetParam() == SynthKind::SoundFont;
    Songs::SetUp();
  }
  void TearDown() override {
    Songs::TearDown();
    CloseSynth();
    SoundFontSynth = false;
  }
};

INSTANTIATE_TEST_SUITE_P(Synth, SongsOnEither,
                         ::testing::Values(SynthKind::Fm, SynthKind::SoundFont),
                         [](const auto& info) {
                           return std::string(info.param == SynthKind::Fm ? "Fm" : "SoundFont");
                         });

std::vector<InterruptRecord> Calls(int number, uint16_t ah) {
  std::vector<InterruptRecord> found;
  for (const auto& r : InterruptLog)
    if (r.number == number && (number != 0x21 || r.before.AX >> 8 == ah)) found.push_back(r);
  return found;
}

// Where in the log the first call of this kind is, or -1.
int FirstCall(int number, uint16_t bxOrAh, uint16_t segment) {
  for (size_t i = 0; i < InterruptLog.size(); ++i) {
    const auto& r = InterruptLog[i];
    if (r.number != number) continue;
    if (number == 0x21 && r.before.AX >> 8 == bxOrAh && r.before.ES == segment)
      return static_cast<int>(i);
    if (number != 0x21 && r.before.BX == bxOrAh && r.before.DX == segment)
      return static_cast<int>(i);
  }
  return -1;
}

TEST_P(SongsOnEither, TheRotationMovesToTheNextSongThatIsSwitchedOn) {
  struct Case {
    const char* on;  // SongOn(1) to SongOn(6)
    int current;
    int next;
  };
  const Case cases[] = {
      {"111111", 1, 2},  // a first run starts with song 2
      {"000100", 4, 4}, {"010010", 6, 2}, {"001100", 0, 3},  {"101010", 3, 5},
      {"121010", 1, 3},  // a flag of 2 is not "on"
      {"111111", 6, 1}, {"111111", 9, 1}, {"000001", -3, 6}, {"000000", 4, 0},
  };
  for (const Case& c : cases) {
    for (int s = 1; s <= SongCount; ++s) SongOn[s] = static_cast<int16_t>(c.on[s - 1] - '0');
    CurrentSong = static_cast<int16_t>(c.current);
    InterruptLog.clear();
    NextSong();
    EXPECT_EQ(CurrentSong, c.next) << c.on << " from " << c.current;
    if (c.next == 0) {
      EXPECT_EQ(PlayStartTime, 0) << c.on;
      EXPECT_TRUE(Calls(0x21, 0x3D).empty());
    } else {
      // Loaded from disk every time, even when the same song comes round again.
      EXPECT_EQ(Calls(0x21, 0x3D).size(), 1u) << c.on << " from " << c.current;
      EXPECT_NE(PlayStartTime, 0) << c.on;
    }
  }
}

TEST_F(Songs, AMissingOrEmptySongFileLeavesTheMusicSilent) {
  struct Case {
    const char* what;
    bool empty;
  };
  for (const Case c : {Case{"missing", false}, Case{"empty", true}}) {
    const std::string name = WorkingDir + SongFileName[2];
    DeleteFile(name);
    if (c.empty) std::ofstream(name, std::ios::binary).close();
    CurrentSong = 1;
    InterruptLog.clear();
    NextSong();
    EXPECT_EQ(SongHandle, -1) << c.what;
    EXPECT_EQ(PlayStartTime, 0) << c.what;
    EXPECT_FALSE(FileExists(name)) << c.what;
    EXPECT_FALSE(SongFinished()) << c.what;
    EXPECT_TRUE(Calls(0x21, 0x48).empty()) << c.what;
    EXPECT_TRUE(Calls(DriverInterrupt, 0).empty()) << c.what;
  }
}

TEST_F(Songs, ASongTooBigForMemoryGivesItAllBack) {
  const int64_t length = 500000;
  ASSERT_TRUE(WriteFileAtomic(WorkingDir + "huge.mid", Bytes(length, 0x4D)));
  EXPECT_EQ(LoadSong(WorkingDir + "huge.mid"), -1);
  const auto requests = Calls(0x21, 0x48);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].before.BX, length / 16 + 1);
  EXPECT_EQ(requests[1].before.BX, length / 16 + 1);
  EXPECT_EQ(SongMemoryTaken[0], length + 2048);  // DOS had nothing free at first
  EXPECT_EQ(SongSegments[0], 0);
  EXPECT_EQ(FarHeapTop(), ConventionalParagraphs);
  EXPECT_TRUE(Calls(0x21, 0x3D).empty());
}

TEST_F(Songs, ASongBiggerThanOneSegmentArrivesWholeInItsBlock) {
  const Bytes song = ShortSong(7000);
  ASSERT_GT(song.size(), 100000u);
  ASSERT_TRUE(WriteFileAtomic(WorkingDir + "long", song));  // no extension: ".MID" is added
  EXPECT_EQ(LoadSong(WorkingDir + "long"), -1);
  ASSERT_TRUE(WriteFileAtomic(WorkingDir + "long.MID", song));
  const int h = LoadSong(WorkingDir + "long");
  ASSERT_EQ(h, 0);
  EXPECT_EQ(SongMemoryTaken[h], static_cast<int32_t>(song.size()) + 2048);
  EXPECT_EQ(BlockParagraphs(SongSegments[h]), static_cast<int>(song.size() / 16 + 1));
  EXPECT_EQ(MemoryAt(SongSegments[h], song.size()), song);
  const auto reads = Calls(0x21, 0x3F);
  ASSERT_EQ(reads.size(), (song.size() + 16383) / 16384);
  for (size_t i = 0; i < reads.size(); ++i) {
    EXPECT_EQ(reads[i].before.DS, SongSegments[h] + 1024 * i);
    EXPECT_EQ(reads[i].before.CX, std::min<size_t>(16384, song.size() - 16384 * i));
  }
  EXPECT_EQ(Calls(0x21, 0x3E).size(), 1u);
  FreeSong(h);
  EXPECT_EQ(SongSegments[h], 0);
  EXPECT_EQ(SongMemoryTaken[h], 0);
  EXPECT_EQ(FarHeapTop(), ConventionalParagraphs);
}

TEST_F(Songs, AHandleOutsideTheTablesChangesNothing) {
  NextSong();
  const uint16_t segment = SongSegments[SongHandle];
  const float started = PlayStartTime;
  const int64_t interrupts = InterruptCount;
  for (const int handle : {-1, 256, -32768}) {
    FreeSong(handle);
    PlaySong(handle);
  }
  EXPECT_EQ(InterruptCount, interrupts);
  EXPECT_EQ(SongSegments[SongHandle], segment);
  EXPECT_EQ(PlayStartTime, started);
}

TEST_F(Songs, EverySongIsStoppedBeforeItsMemoryIsReleased) {
  NextSong();
  const uint16_t first = SongSegments[SongHandle];
  NextSong();
  const int stop = FirstCall(DriverInterrupt, 4, first);
  const int release = FirstCall(0x21, 0x49, first);
  ASSERT_GE(stop, 0);
  ASSERT_GE(release, 0);
  EXPECT_LT(stop, release);

  // The way out: stop, release the song, release everything.
  const uint16_t second = SongSegments[SongHandle];
  InterruptLog.clear();
  StopSong();
  FreeSong(SongHandle);
  FreeAllSongs();
  EXPECT_EQ(FirstCall(DriverInterrupt, 4, second), 0);
  EXPECT_GT(FirstCall(0x21, 0x49, second), 0);
  EXPECT_EQ(PlayStartTime, 0);
  EXPECT_FALSE(SongFinished());
  EXPECT_EQ(FarHeapTop(), ConventionalParagraphs);
  EXPECT_TRUE(std::all_of(SongSegments, SongSegments + SongHandles, [](uint16_t s) { return !s; }));
}

TEST_F(Songs, WithoutMusicNothingCallsTheDriverOrDos) {
  MusicEnabled = 0;
  CurrentSong = 3;
  const int64_t interrupts = InterruptCount;
  NextSong();
  EXPECT_FALSE(SongFinished());
  StopSong();
  FreeSong(SongHandle);
  FreeAllSongs();
  EXPECT_EQ(InterruptCount, interrupts);
  EXPECT_EQ(CurrentSong, 3);
  EXPECT_EQ(FarHeapTop(), ConventionalParagraphs);
}

TEST_F(Songs, ASongThatIsNoMidiFileStaysLoadedAndSilent) {
  ASSERT_TRUE(WriteFileAtomic(WorkingDir + SongFileName[2], Bytes(3000, 'x')));
  ::testing::internal::CaptureStderr();
  NextSong();
  const std::string error = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find("not a MIDI file"), std::string::npos) << error;
  EXPECT_EQ(SongHandle, 0);
  EXPECT_NE(SongSegments[0], 0);
  EXPECT_EQ(PlayStartTime, 0);
  EXPECT_FALSE(SongFinished());
}

TEST_F(Songs, NoDriverBehindTheInterruptMeansNoMusicAndNoMemory) {
  SetInterruptVector(DriverInterrupt, 0, 0);
  ::testing::internal::CaptureStderr();
  NextSong();
  const std::string error = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find("80h"), std::string::npos) << error;
  EXPECT_EQ(SongHandle, -1);
  EXPECT_EQ(CurrentSong, 2);
  EXPECT_TRUE(Calls(0x21, 0x48).empty());
  EXPECT_TRUE(Calls(DriverInterrupt, 0).empty());
}

void WaitForever() {
  SetScreenMode(7);
  LoadMouseCaller();
  InitMouse();
  NextSong();
  while (true) {
    WaitMouseEvent();
  }
}

TEST_P(SongsOnEither, TheEndOfASongIsNoticedWhileWaitingForTheMouse) {
  // Every song lasts one second: songs 2, 3 and 4 in two and a half seconds.
  EXPECT_EQ(RunWithScript("wait 2.5\n", WaitForever), 3);
  EXPECT_EQ(CurrentSong, 4);
  EXPECT_NE(PlayStartTime, 0);
  EXPECT_EQ(Calls(0x21, 0x3D).size(), 3u);
  EXPECT_EQ(Calls(0x21, 0x49).size(), 2u);
}

TEST_P(SongsOnEither, TheRecordedMusicGoesOnFromOneSongToTheNext) {
  const std::string wav = WorkingDir + "music.wav";
  EXPECT_EQ(RunWithScript("record " + wav + "\nwait 2.5\n", WaitForever), 3);
  const Bytes bytes = ReadFileBytes(wav).value_or(Bytes{});
  ASSERT_GT(bytes.size(), 44u + 4 * 44100 * 2);
  // The loudness of each tenth of a second, from the 16-bit stereo samples after the header.
  auto level = [&](float from) {
    const size_t first = 44 + 4 * static_cast<size_t>(from * 44100);
    double sum = 0;
    for (size_t i = first; i < first + 4 * 4410; i += 2) {
      const double v = GetInt16(bytes, i);
      sum += v * v;
    }
    return std::sqrt(sum / (2 * 4410));
  };
  // Two songs of one second each play back to back: no tenth of a second is silent.
  for (float t = 0; t < 2.4f; t += 0.1f) EXPECT_GT(level(t), 300) << t << " s";
  EXPECT_EQ(CurrentSong, 4);
}

// The WAV header's sizes are 32 bits: a recording that would outgrow them is written as far as
// it fits and stops, saying so (here at a limit of one second).
TEST_P(SongsOnEither, ARecordingStopsBeforeItsSizesWouldWrap) {
  const std::string wav = WorkingDir + "long.wav";
  LongestRecording = 4 * 44100;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWithScript("record " + wav + "\nwait 2.5\n", WaitForever), 3);
  const std::string said = ::testing::internal::GetCapturedStderr();
  LongestRecording = UINT32_MAX - 36;
  const Bytes bytes = ReadFileBytes(wav).value_or(Bytes{});
  ASSERT_GT(bytes.size(), 44u);
  const uint32_t data = static_cast<uint32_t>(GetInt32(bytes, 40));
  EXPECT_LE(data, 4u * 44100);
  EXPECT_GT(data, 4u * 44100 - 4 * 512);
  EXPECT_EQ(bytes.size(), 44u + data);
  EXPECT_EQ(static_cast<uint32_t>(GetInt32(bytes, 4)), 36 + data);
  EXPECT_NE(said.find("record: " + wav + " holds all a WAV file can hold"), std::string::npos)
      << said;
}

// A close stops the song as the menu's exit does, and what the device plays last is the notes'
// short release down to digital silence, not the music cut off in the middle of a wave.
TEST_P(SongsOnEither, AClosePlaysTheMusicOutToSilence) {
  const std::string wav = WorkingDir + "close.wav";
  EXPECT_EQ(RunWithScript("record " + wav + "\nwait 0.6\nclose\n", WaitForever), 0);
  const Bytes bytes = ReadFileBytes(wav).value_or(Bytes{});
  const size_t frames = (bytes.size() - 44) / 4;
  ASSERT_GT(frames, 44100u / 2);
  // The tail is short: the close is not held up for long.
  EXPECT_LT(frames, 44100u * 9 / 10);
  auto loudness = [&](size_t first, size_t count) {
    double sum = 0;
    for (size_t i = 44 + 4 * first; i < 44 + 4 * (first + count); i += 2) {
      const double v = GetInt16(bytes, i);
      sum += v * v;
    }
    return std::sqrt(sum / (2 * count));
  };
  EXPECT_GT(loudness(44100 / 2 - 4410, 4410), 300);  // the song played up to the close
  EXPECT_EQ(loudness(frames - 44, 44), 0);           // and its last millisecond is silent
}

void StartSongAtMidnight() {
  NextSong();
}

TEST_F(Songs, ASongStartedOnTheStrokeOfMidnightStillPlays) {
  RunWithScript("at 00:00:00.00\nwait 0.1\n", StartSongAtMidnight);
  EXPECT_NE(PlayStartTime, 0);
  EXPECT_FALSE(SongFinished());
}

// The whole start-up, from a copy of the game's folder, answering the music question.
class StartUp : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    const std::string dir = TemporaryDirectory();
    for (const auto& entry : std::filesystem::directory_iterator(GameFile("")))
      if (entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), dir + entry.path().filename().string());
    std::filesystem::current_path(dir);
    ResetPc();
    PlayStartTime = 0;
  }
  void TearDown() override {
    StopSong();
    FreeAllSongs();
    MusicEnabled = 0;
    std::filesystem::current_path(previous_);
  }
  std::filesystem::path previous_;
};

TEST_P(StartUp, OnlyMusicChosenCallsTheDriverOrDos) {
  const bool music = GetParam() == 1;
  const int64_t interrupts = InterruptCount;
  const std::string script =
      "wait 2\nkey " + std::to_string(GetParam()) + "\nwait 6\nclick 160 100\nwait 2\n";
  EXPECT_EQ(RunWithScript(script, RunProgram), 3);  // still in the game when the script ends
  EXPECT_EQ(MusicEnabled, music ? 1 : 0);
  if (music) {
    EXPECT_EQ(SbmidiInterrupt, DriverInterrupt);
    EXPECT_EQ(CurrentSong, 2);  // the options' default says song 1 played last
    EXPECT_NE(PlayStartTime, 0);
    EXPECT_NE(SongSegments[SongHandle], 0);
  } else {
    EXPECT_EQ(InterruptCount, interrupts);
    EXPECT_EQ(FarHeapTop(), ConventionalParagraphs);
    EXPECT_EQ(PlayStartTime, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Music, StartUp, ::testing::Values(1, 2));

}  // namespace
