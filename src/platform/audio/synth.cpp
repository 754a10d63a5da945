#include "platform/audio/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/audio/fm_synth.h"
#include "platform/audio/sound.h"
#include "platform/host/files.h"
#include "platform/host/host.h"

namespace {

// For the FM chip the FluidSynth synthesizer only keeps the player's time: it has no
// instruments and renders silence in these blocks, between which the chip plays the events.
constexpr int TimingFrames = 64;

fluid_settings_t* Settings = nullptr;
fluid_synth_t* Synth = nullptr;
fluid_player_t* Player = nullptr;
// The song's last tick, read once per song: FluidSynth counts it by walking every event.
int SongTotalTicks = 0;
SynthKind Kind = SynthKind::Fm;
bool AudioStarted = false;
bool EndReleased = false;

bool StartSynth() {
  if (Synth) return true;
  const SynthKind kind = ChosenSynth();
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return false;
  fluid_settings_setnum(settings, "synth.sample-rate", SoundSampleRate);
  // The player follows the rendered samples, so a song keeps time with the audio output
  // (and with the headless backend's virtual clock).
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setnum(settings, "synth.gain", 0.5);
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  if (kind == SynthKind::Fm) {
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
  }
  fluid_synth_t* synth = new_fluid_synth(settings);
  bool ready = synth != nullptr;
  // Only a plain file is handed to the loader: a pipe or a device named in the options would
  // hold it, and the whole game with it, for ever.
  if (ready && kind == SynthKind::SoundFont &&
      (!FileExists(SoundFontPath) ||
       fluid_synth_sfload(synth, SoundFontPath.c_str(), 1) == FLUID_FAILED)) {
    ReportToTerminal("Music: cannot load the SoundFont " + SoundFontPath +
                     "; the music stays silent.");
    ready = false;
  }
  if (ready && kind == SynthKind::Fm) ready = LoadMusicFmBank();
  if (!ready) {
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  AudioLock();
  Settings = settings;
  Synth = synth;
  Kind = kind;
  if (kind == SynthKind::Fm) ResetFmSynth();
  AudioUnlock();
  return true;
}

// The player hands every MIDI event of the song to the FM chip's voice driver.
int PlayOnFm(void*, fluid_midi_event_t* event) {
  const int type = fluid_midi_event_get_type(event);
  const int channel = fluid_midi_event_get_channel(event);
  switch (type) {
    case 0x80:
    case 0x90:
      PlayFmEvent(type, channel, fluid_midi_event_get_key(event),
                  fluid_midi_event_get_velocity(event));
      break;
    case 0xB0:
      PlayFmEvent(type, channel, fluid_midi_event_get_control(event),
                  fluid_midi_event_get_value(event));
      break;
    case 0xC0:
      PlayFmEvent(type, channel, fluid_midi_event_get_program(event), 0);
      break;
    case 0xE0:
      PlayFmEvent(type, channel, fluid_midi_event_get_pitch(event), 0);
      break;
    default:
      break;
  }
  return FLUID_OK;
}

// Only under the audio lock: the render thread must never see a half-deleted player.
void DeletePlayer() {
  if (!Player) return;
  fluid_player_stop(Player);
  delete_fluid_player(Player);
  Player = nullptr;
  // Deleting the player leaves its notes on; silence them and reset the channels for the next.
  if (Kind == SynthKind::Fm) {
    SilenceFm();
  } else {
    fluid_synth_all_sounds_off(Synth, -1);
    fluid_synth_system_reset(Synth);
  }
}

}  // namespace

bool SynthPlaySong(const uint8_t* data, size_t size) {
  if (!StartSynth()) return false;
  if (!AudioStarted) {
    if (!AudioDeviceOpen()) return false;
    AudioStarted = true;
  }
  AudioLock();
  DeletePlayer();
  Player = new_fluid_player(Synth);
  SongTotalTicks = 0;
  EndReleased = false;
  if (Player && Kind == SynthKind::Fm)
    fluid_player_set_playback_callback(Player, PlayOnFm, nullptr);
  const bool started = Player && fluid_player_add_mem(Player, data, size) == FLUID_OK &&
                       fluid_player_play(Player) == FLUID_OK;
  if (!started) DeletePlayer();
  AudioUnlock();
  if (!started) ReportToTerminal("Music: the synthesizer cannot play the song.");
  return started;
}

void SynthStopSong() {
  if (!Synth) return;
  AudioLock();
  DeletePlayer();
  AudioUnlock();
}

bool SynthSongPlaying() {
  if (!Synth) return false;
  AudioLock();
  bool playing = false;
  if (Player && fluid_player_get_status(Player) == FLUID_PLAYER_PLAYING) {
    // The player calls itself done only seconds after the last event; the song has ended when
    // its tick reaches the last one. Before the file is parsed both read 0.
    if (SongTotalTicks == 0) SongTotalTicks = fluid_player_get_total_ticks(Player);
    playing = SongTotalTicks == 0 || fluid_player_get_current_tick(Player) < SongTotalTicks;
  }
  AudioUnlock();
  return playing;
}

void CloseSynth() {
  if (!Synth) return;
  if (AudioStarted) {
    AudioDeviceClose();
    AudioStarted = false;
  }
  AudioLock();
  DeletePlayer();
  delete_fluid_synth(Synth);
  delete_fluid_settings(Settings);
  Synth = nullptr;
  Settings = nullptr;
  AudioUnlock();
}

void SoundRender(int16_t* out, int frames) {
  if (!Synth) {
    std::memset(out, 0, sizeof(int16_t) * 2 * frames);
    return;
  }
  if (Kind == SynthKind::SoundFont) {
    fluid_synth_write_s16(Synth, frames, out, 0, 2, out, 1, 2);
    return;
  }
  float silence[TimingFrames];
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, TimingFrames);
    fluid_synth_write_float(Synth, n, silence, 0, 1, silence, 0, 1);
    RenderFm(out + 2 * done, n);
    done += n;
  }
  // The player's own end of the song releases its notes on a SoundFont; on the chip that is
  // ours to do, so a note whose end the song forgot cannot hang on.
  if (Player && !EndReleased && fluid_player_get_status(Player) != FLUID_PLAYER_PLAYING) {
    ReleaseFmNotes();
    EndReleased = true;
  }
}
