#include "music/songs.h"

// No music yet: nothing ever plays, so nothing ever ends.
bool SongFinished() {
  return false;
}
void NextSong() {}
