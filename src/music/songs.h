// Background songs: loading, playing and the rotation through the six of them.
#pragma once

#include <cstdint>
#include <string>

// 1 when the player chose background music at start-up.
extern int16_t MusicEnabled;

constexpr int SongCount = 6;
extern const char* const SongLabel[SongCount + 1];     // from 1
extern const char* const SongFileName[SongCount + 1];  // from 1

int LoadSong(const std::string& fileName);
void PlaySong(int handle);
void StopSong();
// True when a song was started and the driver reports that it has ended.
bool SongFinished();
void FreeSong(int handle);
void FreeAllSongs();
// Stops and releases the current song, then loads and plays the next one that is switched on.
void NextSong();
