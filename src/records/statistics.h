// Results of human-against-computer games, in the user folder's "STATS.QDX".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StatisticsRecord {
  int16_t Wins;
  int16_t Losses;
  int16_t LongestWinStreak;
  int16_t LongestLossStreak;  // 0 or negative
  int16_t CurrentStreak;      // +n after n wins, -n after n losses
  int16_t FastestWin;         // MoveCount at the fastest win, 0 for none
  int16_t FastestLoss;
  int16_t UnfinishedGames;
};
extern StatisticsRecord Statistics;

// The file's path in the user folder.
std::string StatisticsFile();
// Reads the record; a missing or empty file becomes the zero record. False when that could not
// be written (said on the terminal).
bool LoadStatistics();
// The record in memory from a file's bytes; a short file reads as zeros where it ends.
void LoadStatisticsFrom(const std::vector<uint8_t>& bytes);
// Writes the record in memory to the file (every change does; so does a forced end); false when
// the file could not be written.
bool SaveStatistics();
void RecordResult(int winner);
// False when the record had to be written and could not be.
bool CountUnfinishedGame();
void ShowStatistics();
void ClearStatistics();
