// The SDL2 window beside the backend functions: opening and closing it, and what the
// measuring probe reads about presents. Not for game code.
#pragma once

#include <cstdint>

#include "platform/host/backend.h"

struct SDL_Window;

// Its services, for StartPlatform.
extern const Backend WindowBackend;

// Gives the window system the game's name, its desktop ID, as the windows' class: SDL reads it
// when its video starts, so before SDL_Init. A class set in the environment stays.
void NameWindowClass();
// Opens the window with the game's icon (SDL's video must be initialised); false with a line on
// standard error.
bool OpenWindow();
void CloseWindow();  // and the audio device with it
// Keeps a fatal message on the screen until the player presses a key or closes the window.
void HoldFatalMessage();
SDL_Window* GameWindow();

// Microseconds on the steady clock that presents are timed with.
int64_t SteadyMicroseconds();
// The last present: the screen generation it showed and when (steady microseconds).
uint64_t PresentedGeneration();
int64_t PresentedAt();

// The SDL audio device behind the backend's audio (audio.cpp).
bool OpenAudioDevice();
void CloseAudioDevice();
void LockAudioDevice();
void UnlockAudioDevice();
