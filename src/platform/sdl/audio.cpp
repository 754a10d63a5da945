// Sound output through an SDL audio device; its own thread pulls frames from the synthesizer.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <string>

#include "platform/audio/sound.h"
#include "platform/audio/synth.h"
#include "platform/host/host.h"
#include "platform/sdl/window.h"

namespace {

SDL_AudioDeviceID Device = 0;
// Set by the close: the device's thread plays the stopped song's fade, then silence.
std::atomic<bool> Fading = false;
int FadeDone = 0;
// How many fills in a row were silent: once two were, the fade has reached the speakers.
std::atomic<int> SilentFills = 0;

void Silent(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library reports each failed step of finding a device on standard error by itself, so a
// machine without sound got lines of its chatter before our one "No sound: ...". Its reports
// go nowhere instead; SDL loads the same library afterwards and keeps the quiet handler.
void QuietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(Silent);
}

// SDL holds the device's lock while it runs this, which is the audio lock.
void Fill(void*, Uint8* stream, int bytes) {
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / 4;
  if (Fading) {
    RenderSoundFade(out, frames, FadeDone);  // silence once it is over
  } else {
    SoundRender(out, frames);
    ApplySoundVolume(out, frames);
  }
  SilentFills = SoundSilent(out, frames) ? SilentFills + 1 : 0;
}

}  // namespace

bool OpenAudioDevice() {
  if (Device != 0) return true;
  Fading = false;
  SilentFills = 0;
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportToTerminal(std::string("No sound: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = SoundSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms: short enough for a note to start on time
  want.callback = Fill;
  SDL_AudioSpec have{};
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Device == 0) {
    ReportToTerminal(std::string("No sound: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(Device, 0);
  return true;
}

void CloseAudioDevice() {
  if (Device == 0) return;
  // A song stopped just before (a close, a signal) is not cut off in the middle of a wave: its
  // fade plays out first, as it does behind the farewell picture.
  if (!SynthSongPlaying() && SilentFills < 2) {
    FadeDone = 0;
    Fading = true;
    for (int waited = 0; waited < 400 && SilentFills < 2; waited += 5) SDL_Delay(5);
  }
  SDL_CloseAudioDevice(Device);
  Device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void LockAudioDevice() {
  if (Device != 0) SDL_LockAudioDevice(Device);
}

void UnlockAudioDevice() {
  if (Device != 0) SDL_UnlockAudioDevice(Device);
}
