// Background songs: loading, playing and the rotation through the six of them.
#pragma once

#include <cstdint>
#include <string>

// 1 when the player chose background music at start-up.
extern int16_t MusicEnabled;

constexpr int SongCount = 6;
extern const char* const SongLabel[SongCount + 1];     // from 1
extern const char* const SongFileName[SongCount + 1];  // from 1

// Loaded songs by handle (0 to 255): the DOS segment of the song's block (0 = free handle) and
// the bytes the far heap gave up to DOS for it.
constexpr int SongHandles = 256;
extern uint16_t SongSegments[SongHandles];
extern int32_t SongMemoryTaken[SongHandles];
// The handle of the last song NextSong loaded (-1 after a failed load), the song last started,
// and the clock when it started (0 = no song plays).
extern int16_t SongHandle;
extern int16_t PlayingHandle;
extern float PlayStartTime;

int LoadSong(const std::string& fileName);
void PlaySong(int handle);
void StopSong();
// True when a song was started and the driver reports that it has ended.
bool SongFinished();
void FreeSong(int handle);
void FreeAllSongs();
// Stops and releases the current song, then loads and plays the next one that is switched on.
void NextSong();
