#include "platform/audio/sound.h"

#include <algorithm>

#include "platform/host/backend.h"

int SoundVolume = 100;

void ApplySoundVolume(int16_t* out, int frames) {
  if (SoundVolume >= 100) return;
  for (int i = 0; i < 2 * frames; ++i) out[i] = static_cast<int16_t>(out[i] * SoundVolume / 100);
}

bool SoundSilent(const int16_t* samples, int frames) {
  return std::all_of(samples, samples + 2 * frames, [](int16_t s) { return s == 0; });
}

bool RenderSoundFade(int16_t* out, int frames, int& done) {
  constexpr int length = SoundSampleRate / 4;
  SoundRender(out, frames);
  ApplySoundVolume(out, frames);
  for (int i = 0; i < frames; ++i) {
    const int left = std::max(0, length - done - i);
    out[2 * i] = static_cast<int16_t>(out[2 * i] * left / length);
    out[2 * i + 1] = static_cast<int16_t>(out[2 * i + 1] * left / length);
  }
  done += frames;
  return done < length && !SoundSilent(out, frames);
}

bool AudioDeviceOpen() {
  return CurrentBackend().openAudio && CurrentBackend().openAudio();
}
void AudioDeviceClose() {
  if (CurrentBackend().closeAudio) CurrentBackend().closeAudio();
}
void AudioLock() {
  if (CurrentBackend().lockAudio) CurrentBackend().lockAudio();
}
void AudioUnlock() {
  if (CurrentBackend().unlockAudio) CurrentBackend().unlockAudio();
}
