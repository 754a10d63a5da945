// The synthesizer of the web page: FluidSynth compiled for the web (js-synthesizer) with the
// same SoundFont and gain as the native one, at the music's volume, in the page's audio. The
// page always plays the SoundFont: the options' choice of the FM chip and its bank have no part
// in it.
#include "platform/audio/synth.h"

#include "platform/audio/sound.h"
#include "platform/host/host.h"
#include "platform/web/web.h"

bool SynthPlaySong(const uint8_t* data, size_t size) {
  if (quintrix_synth_play(data, static_cast<int>(size), SoundFontPath.c_str(), SoundVolume))
    return true;
  ReportToTerminal("Music: the synthesizer cannot play the song.");
  return false;
}

void SynthStopSong() {
  quintrix_synth_stop();
}

bool SynthSongPlaying() {
  return quintrix_synth_playing() != 0;
}

void CloseSynth() {
  quintrix_synth_close();
}
