// Silence until a synthesizer is linked in.
#include <cstring>

#include "platform/sound.h"

void SoundRender(int16_t* out, int frames) {
  std::memset(out, 0, sizeof(int16_t) * 2 * frames);
}
