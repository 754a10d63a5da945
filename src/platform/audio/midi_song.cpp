#include "platform/audio/midi_song.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/fm_synth.h"
#include "platform/audio/sound.h"

namespace {

uint32_t BigEndian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

// Reads one track's bytes; a read past the end marks it spent.
struct TrackReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool whole = true;

  int Byte() {
    if (at >= size) {
      whole = false;
      return 0;
    }
    return data[at++];
  }
  // A variable-length number: seven bits a byte, at most four bytes.
  uint32_t Number() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const int b = Byte();
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    whole = false;
    return value;
  }
  void Skip(uint32_t bytes) {
    if (bytes > size - at) {
      whole = false;
      at = size;
    } else {
      at += bytes;
    }
  }
};

// An event at its tick; a tempo change (microseconds a quarter note) when tempo is not 0.
struct TickedEvent {
  uint64_t tick;
  uint32_t tempo;
  MidiEvent event;
};

void ReadTrack(TrackReader r, std::vector<TickedEvent>& out) {
  uint64_t tick = 0;
  int status = 0;
  while (r.at < r.size) {
    tick += r.Number();
    const int first = r.Byte();
    if (!r.whole) return;
    if (first == 0xFF) {
      const int type = r.Byte();
      const uint32_t length = r.Number();
      if (type == 0x2F) return;  // the end of the track
      if (type == 0x51 && length == 3 && r.size - r.at >= 3) {
        const uint32_t tempo = BigEndian(r.data + r.at, 3);
        if (tempo > 0) out.push_back({tick, tempo, {}});
      }
      r.Skip(length);
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      r.Skip(r.Number());
      continue;
    }
    int data1 = first;
    if (first & 0x80) {
      status = first;
      data1 = r.Byte();
    } else if (status == 0) {
      return;  // data with no status before it: the track is damaged from here on
    }
    const int kind = status & 0xF0;
    const int data2 = kind == 0xC0 || kind == 0xD0 ? 0 : r.Byte();
    if (!r.whole) return;
    if (kind == 0xA0 || kind == 0xD0) continue;  // aftertouch: the chip has none
    MidiEvent e{0, kind, status & 0x0F, data1 & 0x7F, data2 & 0x7F};
    if (kind == 0xE0) e.a = (data2 & 0x7F) << 7 | (data1 & 0x7F), e.b = 0;
    out.push_back({tick, 0, e});
  }
}

std::vector<MidiEvent> Song;
size_t NextEvent = 0;
int64_t SongFrame = 0;
bool Playing = false;

}  // namespace

std::vector<MidiEvent> ReadMidiSong(const uint8_t* data, size_t size) {
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0) return {};
  const uint32_t headerLength = BigEndian(data + 4, 4);
  if (headerLength < 6 || headerLength > size - 8) return {};
  const int tracks = static_cast<int>(BigEndian(data + 10, 2));
  const int division = static_cast<int>(BigEndian(data + 12, 2));
  if (division == 0) return {};
  std::vector<TickedEvent> ticked;
  size_t at = 8 + headerLength;
  for (int t = 0; t < tracks && size - at >= 8; ++t) {
    const uint32_t length = BigEndian(data + at + 4, 4);
    const size_t present = std::min<size_t>(length, size - at - 8);
    // Chunks of another kind are passed over, as the format asks.
    if (std::memcmp(data + at, "MTrk", 4) == 0) ReadTrack({data + at + 8, present}, ticked);
    at += 8 + present;
  }
  // Merged by time; at the same tick the tracks keep their order, and each track its own.
  std::stable_sort(ticked.begin(), ticked.end(),
                   [](const TickedEvent& x, const TickedEvent& y) { return x.tick < y.tick; });
  // A negative first byte is the SMPTE form: frames a second and ticks a frame, whatever the
  // tempo says.
  const bool smpte = division & 0x8000;
  const double ticksPerSecond = smpte ? -static_cast<int8_t>(division >> 8) * (division & 0xFF) : 0;
  std::vector<MidiEvent> events;
  double seconds = 0;
  uint64_t lastTick = 0;
  uint32_t tempo = 500000;  // 120 quarter notes a minute until the song says otherwise
  for (const TickedEvent& e : ticked) {
    const double ticks = static_cast<double>(e.tick - lastTick);
    seconds +=
        smpte ? (ticksPerSecond > 0 ? ticks / ticksPerSecond : 0) : ticks * tempo / 1e6 / division;
    lastTick = e.tick;
    if (e.tempo != 0) {
      tempo = e.tempo;
      continue;
    }
    MidiEvent event = e.event;
    event.frame = std::llround(seconds * SoundSampleRate);
    events.push_back(event);
  }
  return events;
}

bool StartFmSong(const uint8_t* data, size_t size) {
  std::vector<MidiEvent> events = ReadMidiSong(data, size);
  SilenceFm();
  Song = std::move(events);
  NextEvent = 0;
  SongFrame = 0;
  Playing = !Song.empty();
  return Playing;
}

void StopFmSong() {
  Playing = false;
  Song.clear();
  SilenceFm();
}

bool FmSongPlaying() {
  return Playing;
}

void RenderFmSong(int16_t* out, int frames) {
  for (int done = 0; done < frames;) {
    while (Playing && NextEvent < Song.size() && Song[NextEvent].frame <= SongFrame) {
      const MidiEvent& e = Song[NextEvent++];
      PlayFmEvent(e.type, e.channel, e.a, e.b);
    }
    // The song's last event played: a note whose end it forgot cannot hang on.
    if (Playing && NextEvent == Song.size()) {
      Playing = false;
      ReleaseFmNotes();
    }
    int n = frames - done;
    if (Playing) n = static_cast<int>(std::min<int64_t>(n, Song[NextEvent].frame - SongFrame));
    RenderFm(out + 2 * done, n);
    done += n;
    SongFrame += n;
  }
}
