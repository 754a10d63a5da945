#include "platform/synth.h"

#include <fluidsynth.h>

#include <cstring>

#include "platform/host.h"
#include "platform/sound.h"

#ifndef QUINTRIX_SOUNDFONT
#define QUINTRIX_SOUNDFONT "/usr/share/sounds/sf2/TimGM6mb.sf2"
#endif

std::string SoundFontPath = QUINTRIX_SOUNDFONT;

namespace {

fluid_settings_t* Settings = nullptr;
fluid_synth_t* Synth = nullptr;
fluid_player_t* Player = nullptr;
// The song's last tick, read once per song: FluidSynth counts it by walking every event.
int SongTotalTicks = 0;
bool AudioStarted = false;

bool StartSynth() {
  if (Synth) return true;
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return false;
  fluid_settings_setnum(settings, "synth.sample-rate", SoundSampleRate);
  // The player follows the rendered samples, so a song keeps time with the audio output
  // (and with the headless backend's virtual clock).
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setnum(settings, "synth.gain", 0.5);
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth || fluid_synth_sfload(synth, SoundFontPath.c_str(), 1) == FLUID_FAILED) {
    ReportToTerminal("Music: cannot load the SoundFont " + SoundFontPath +
                     "; the music stays silent.");
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  AudioLock();
  Settings = settings;
  Synth = synth;
  AudioUnlock();
  return true;
}

// Only under the audio lock: the render thread must never see a half-deleted player.
void DeletePlayer() {
  if (!Player) return;
  fluid_player_stop(Player);
  delete_fluid_player(Player);
  Player = nullptr;
  // Deleting the player leaves its notes on; silence them and reset the channels for the next.
  fluid_synth_all_sounds_off(Synth, -1);
  fluid_synth_system_reset(Synth);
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
  fluid_synth_write_s16(Synth, frames, out, 0, 2, out, 1, 2);
}
