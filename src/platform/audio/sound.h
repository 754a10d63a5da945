// Audio output: the backend opens a device (or, headless, a buffer in virtual time) and pulls
// 16-bit stereo frames at SoundSampleRate from the synthesizer.
#pragma once

#include <cstdint>

constexpr int SoundSampleRate = 44100;

// Implemented by the synthesizer: fills 2 x frames samples (left, right). Called on the audio
// thread in the window, inside polls when headless; always under the audio lock.
void SoundRender(int16_t* out, int frames);

// The music's volume from 0 (silent) to 100 (as the synthesizer renders it), applied by the
// backends to what SoundRender gave them.
extern int SoundVolume;
void ApplySoundVolume(int16_t* out, int frames);
// True when all 2 x frames samples are 0: the music has faded to digital silence.
bool SoundSilent(const int16_t* samples, int frames);
// After a stop the notes still sound for their short release, and a SoundFont's reverb rings
// on; a backend plays that out before it closes its device, bent down to digital silence
// within a quarter of a second. The next frames of that fade go to out, with done the frames of
// it played so far; false when it is over (silent, or its time is up).
bool RenderSoundFade(int16_t* out, int frames, int& done);

// The backend's audio device (backend.h).
bool AudioDeviceOpen();  // false (with a line on standard error) when there is no device
void AudioDeviceClose();
void AudioLock();
void AudioUnlock();
