// Background songs: loading, playing and the rotation through the six of them.
#pragma once

// True when a song was started and the driver reports that it has ended.
bool SongFinished();
// Stops and releases the current song, then loads and plays the next one that is switched on.
void NextSong();
