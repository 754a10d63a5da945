#include "platform/audio/sound.h"

int SoundVolume = 100;

void ApplySoundVolume(int16_t* out, int frames) {
  if (SoundVolume >= 100) return;
  for (int i = 0; i < 2 * frames; ++i) out[i] = static_cast<int16_t>(out[i] * SoundVolume / 100);
}
