// The web page's sequencer for the FM chip: a song's events at the frames where they sound,
// and the chip playing them on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/fm_synth.h"
#include "platform/audio/midi_song.h"
#include "platform/host/files.h"
#include "support/testing.h"

namespace {

using Song = std::vector<uint8_t>;

void Put(Song& s, std::initializer_list<int> bytes) {
  for (const int b : bytes) s.push_back(static_cast<uint8_t>(b));
}

void PutTrack(Song& s, const Song& events) {
  Put(s, {'M', 'T', 'r', 'k', 0, 0, static_cast<int>(events.size() >> 8),
          static_cast<int>(events.size() & 0xFF)});
  s.insert(s.end(), events.begin(), events.end());
}

// Two tracks at 96 ticks a quarter: the tempo in the first (120, then 300 a minute from the
// second quarter), the notes in the second, with running status, aftertouch, a system
// exclusive message and a chunk of another kind among them.
Song TwoTracks() {
  Song tempo, notes, song;
  Put(tempo, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 us a quarter
  Put(tempo, {0x60, 0xFF, 0x51, 0x03, 0x03, 0x0D, 0x40});  // tick 96: 200000 us a quarter
  Put(tempo, {0x00, 0xFF, 0x2F, 0x00});
  Put(notes, {0x00, 0xC1, 0x50});                    // program 80 on channel 1
  Put(notes, {0x00, 0x91, 60, 100});                 // key 60 down
  Put(notes, {0x60, 64, 90});                        // tick 96, running status: key 64
  Put(notes, {0x00, 0xA1, 64, 10});                  // aftertouch: passed over
  Put(notes, {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7});  // system exclusive: passed over
  Put(notes, {0x30, 0xE1, 0x00, 0x50});              // tick 144: bend 0x2800
  Put(notes, {0x30, 0x81, 60, 0});                   // tick 192: key 60 up
  Put(notes, {0x00, 0xFF, 0x2F, 0x00});
  Put(song, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 96});
  PutTrack(song, tempo);
  Put(song, {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2});  // a chunk of another kind
  PutTrack(song, notes);
  return song;
}

TEST(MidiSong, EventsComeAtTheFramesTheTempoGivesThem) {
  const Song song = TwoTracks();
  const std::vector<MidiEvent> events = ReadMidiSong(song.data(), song.size());
  // Half a second for the first quarter, a fifth of a second a quarter after it.
  const std::vector<MidiEvent> expected = {{0, 0xC0, 1, 80, 0},
                                           {0, 0x90, 1, 60, 100},
                                           {22050, 0x90, 1, 64, 90},
                                           {26460, 0xE0, 1, 0x2800, 0},
                                           {30870, 0x80, 1, 60, 0}};
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(events[i].type, expected[i].type) << i;
    EXPECT_EQ(events[i].channel, expected[i].channel) << i;
    EXPECT_EQ(events[i].a, expected[i].a) << i;
    EXPECT_EQ(events[i].b, expected[i].b) << i;
  }
  // A song cut short keeps what came before the cut; what is no song has no events.
  EXPECT_EQ(ReadMidiSong(song.data(), song.size() - 8).size(), 4u);
  for (const size_t cut : {size_t{0}, size_t{13}, size_t{20}})
    EXPECT_TRUE(ReadMidiSong(song.data(), cut).empty()) << cut;
  const std::string text = "MThd not a song at all";
  EXPECT_TRUE(ReadMidiSong(reinterpret_cast<const uint8_t*>(text.data()), text.size()).empty());
}

TEST(MidiSong, TheChipPlaysEachEventOnItsFrameAndEndsWithTheLast) {
  std::string error;
  ASSERT_TRUE(LoadFmBank(GameFile("QUINTRIX.FMB"), error)) << error;
  ResetFmSynth();
  const Song song = TwoTracks();
  ASSERT_TRUE(StartFmSong(song.data(), song.size()));
  auto keyDown = [](int key) {
    for (const FmVoice& v : FmVoices)
      if (!v.partner && v.midiChannel == 1 && v.key == key && v.keyOn) return true;
    return false;
  };
  std::vector<int16_t> out(2 * 30870);
  RenderFmSong(out.data(), 22049);
  EXPECT_TRUE(keyDown(60));
  EXPECT_FALSE(keyDown(64));
  RenderFmSong(out.data(), 2);  // frame 22050 is in this stretch
  EXPECT_TRUE(keyDown(64));
  RenderFmSong(out.data(), 30870 - 22051);
  EXPECT_TRUE(keyDown(60));
  EXPECT_TRUE(FmSongPlaying());
  RenderFmSong(out.data(), 1);
  EXPECT_FALSE(keyDown(60));
  // The last event played, the song is over and no key is left down.
  EXPECT_FALSE(FmSongPlaying());
  EXPECT_FALSE(keyDown(64));
  EXPECT_FALSE(StartFmSong(song.data(), 10));
  EXPECT_FALSE(FmSongPlaying());
}

// Every song of the game gives its events in time order, and lasts a while.
TEST(MidiSong, EverySongOfTheGameReads) {
  for (const char* name :
       {"whatage.qdx", "mandms.qdx", "shehasag.qdx", "bob.qdx", "drugood.qdx", "mmbimprs.qdx"}) {
    const Bytes bytes = ReadFileBytes(GameFile(name)).value_or(Bytes{});
    const std::vector<MidiEvent> events = ReadMidiSong(bytes.data(), bytes.size());
    ASSERT_GT(events.size(), 100u) << name;
    EXPECT_TRUE(
        std::is_sorted(events.begin(), events.end(),
                       [](const MidiEvent& x, const MidiEvent& y) { return x.frame < y.frame; }))
        << name;
    EXPECT_GT(events.back().frame, 10 * 44100) << name;
  }
}

}  // namespace
