// The synthesizers of the web page, chosen as the window chooses (the options' synth, or
// QUINTRIX_SYNTH): the FM chip with the window's voice driver and bank, sequenced here and
// rendered in the game's own code for the page's audio worklet; or FluidSynth compiled for the
// web (js-synthesizer) with the window's SoundFont and gain, in the page. Either plays at the
// music's volume.
#include "platform/audio/synth.h"

#include <emscripten.h>

#include "platform/audio/fm_synth.h"
#include "platform/audio/midi_song.h"
#include "platform/audio/sound.h"
#include "platform/host/host.h"
#include "platform/web/web.h"

namespace {

// The kind of the song that plays, or played last; chosen again with each new song.
SynthKind Kind = SynthKind::SoundFont;
bool FmReady = false;

// The bank is loaded once, with the first song on the chip.
bool StartFm() {
  if (FmReady) return true;
  if (!LoadMusicFmBank()) return false;
  ResetFmSynth();
  FmReady = true;
  return true;
}

constexpr int RenderFrames = 4096;
int16_t Rendered[2 * RenderFrames];

}  // namespace

// The page's audio asks for the chip's next frames (at most RenderFrames), between two polls
// of the game, never inside one.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* quintrix_render_fm(int frames) {
  frames = frames < 0 ? 0 : frames > RenderFrames ? RenderFrames : frames;
  RenderFmSong(Rendered, frames);
  ApplySoundVolume(Rendered, frames);
  return Rendered;
}

bool SynthPlaySong(const uint8_t* data, size_t size) {
  SynthStopSong();
  Kind = ChosenSynth();
  if (Kind == SynthKind::Fm) {
    if (StartFm() && StartFmSong(data, size) && quintrix_fm_audio(1)) return true;
  } else if (quintrix_synth_play(data, static_cast<int>(size), SoundFontPath.c_str(),
                                 SoundVolume)) {
    return true;
  }
  ReportToTerminal("Music: the synthesizer cannot play the song.");
  return false;
}

void SynthStopSong() {
  if (Kind == SynthKind::Fm) {
    if (FmReady) StopFmSong();
  } else {
    quintrix_synth_stop();
  }
}

bool SynthSongPlaying() {
  return Kind == SynthKind::Fm ? FmSongPlaying() : quintrix_synth_playing() != 0;
}

void CloseSynth() {
  SynthStopSong();
  if (Kind == SynthKind::Fm) {
    quintrix_fm_audio(0);
  } else {
    quintrix_synth_close();
  }
}
