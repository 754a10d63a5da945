#include "music/songs.h"

int16_t MusicEnabled = 0;

// No music yet: nothing ever plays, so nothing ever ends.
bool SongFinished() {
  return false;
}
void NextSong() {}
