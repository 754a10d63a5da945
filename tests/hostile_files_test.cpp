// Every file the game reads may be missing, short, long or hostile: each loader is fed random
// and truncated bytes and must neither crash nor read or write out of bounds (the sanitizers
// watch), and what it loads must stay inside the ranges the rest of the game indexes with.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/board.h"
#include "core/working_dir.h"
#include "music/songs.h"
#include "platform/audio/fm_synth.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "settings/options.h"
#include "settings/options_file.h"
#include "support/game.h"
#include "support/testing.h"
#include "ui/menu_bar.h"
#include "ui/picture.h"
#include "ui/text.h"

namespace {

// Random bytes, sometimes a valid-looking start of the file with the rest random.
Bytes Hostile(std::mt19937& random, const Bytes& valid) {
  std::uniform_int_distribution<int> byte(0, 255);
  const size_t length = std::uniform_int_distribution<size_t>(0, 4 * valid.size() + 64)(random);
  Bytes bytes(length);
  for (auto& b : bytes) b = static_cast<uint8_t>(byte(random));
  const size_t keep = std::uniform_int_distribution<size_t>(0, valid.size())(random);
  for (size_t i = 0; i < keep && i < bytes.size(); ++i) bytes[i] = valid[i];
  return bytes;
}

bool BoardIsSound() {
  for (int c = -3; c <= FieldColumns + 4; ++c)
    for (int r = -3; r <= FieldRows + 4; ++r) {
      const bool inside = c >= 1 && c <= FieldColumns && r >= 1 && r <= FieldRows;
      const int16_t v = Board(c, r);
      if (inside ? !(v == 0 || v == 1 || v == 2 || v == 8) : v != Border) return false;
    }
  return true;
}

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareGameScreen();
    dir = WorkingDir;
  }
  void Feed(const std::string& name, const std::string& validFrom, void (*load)()) {
    const Bytes valid = ReadFileBytes(validFrom).value_or(Bytes(64, 0));
    std::mt19937 random(20261220);
    for (int round = 0; round < 150; ++round) {
      ASSERT_TRUE(WriteFileAtomic(dir + name, Hostile(random, valid)));
      try {
        load();
      } catch (const ProgramEnd&) {
        // A refusal with a message is a fine answer to a hostile file.
      }
      WorkingDir = dir;
    }
  }
  std::string dir;
};

TEST_F(HostileFiles, FontAndMenus) {
  Feed("QUINTRIX.FNT", GameFile("QUINTRIX.FNT"), [] {
    LoadFont();
    SetScreenMode(7);
    for (int c = 0; c < 256; ++c) DrawText(0, 0, 15, std::string(1, static_cast<char>(c)));
  });
  Feed("MENUBAR1.QDX", GameFile("MENUBAR1.QDX"), [] {
    LoadMenuBar();
    for (int m = 1; m <= MenuCount; ++m)
      for (int e = 1; e <= MenuEntries; ++e) {
        ASSERT_LE(MenuText[m][e].size(), 10u);
        ASSERT_LE(MenuHelp[m][e].size(), 50u);
      }
  });
}

TEST_F(HostileFiles, OptionsStayInRange) {
  Feed("OPTIONS.QDX", GameFile("QUINTRIX.FNT"), [] {
    LoadOptions();
    ASSERT_GE(Player1Colour, 1);
    ASSERT_LE(Player1Colour, 15);
    ASSERT_GE(GridStyle, 0);
    ASSERT_LE(GridStyle, 3);
    ASSERT_GE(PlayerMode, 0);
    ASSERT_LE(PlayerMode, 2);
    ASSERT_TRUE(CurrentPlayer == 1 || CurrentPlayer == 2);
    ASSERT_GE(MoveCount, 0);
    ASSERT_LE(MoveCount, MaxMoves);
    ASSERT_GE(CurrentSong, 0);
    ASSERT_LE(CurrentSong, 6);
  });
}

TEST_F(HostileFiles, StatisticsAndSavedGame) {
  Feed("STATS.QDX", GameFile("QUINTRIX.FNT"), [] {
    LoadStatistics();
    RecordResult(1);
    RecordResult(2);
  });
  Feed("MOVELIST.QDX", GameFile("QUINTRIX.FNT"), [] {
    MoveCount = 7;
    CurrentPlayer = 2;
    SetScreenMode(7);
    ClearBoard();
    RestoreSavedGame();
    ASSERT_TRUE(BoardIsSound());
    ASSERT_GE(MoveCount, 0);
    ASSERT_LE(MoveCount, MaxMoves);
    // The stones alternate from the player who opened, as the move count and the player to
    // move tell.
    const int opener = MoveCount % 2 == 0 ? CurrentPlayer : 3 - CurrentPlayer;
    for (int n = 1; n <= MoveCount; ++n)
      ASSERT_EQ(Board(MoveList(n, 1), MoveList(n, 2)), n % 2 == 1 ? opener : 3 - opener);
  });
}

TEST_F(HostileFiles, PicturesAndSongs) {
  Feed("LOGO.QDX", GameFile("LOGO.QDX"), [] { ShowBitmap(WorkingDir + "LOGO.QDX"); });
  MusicEnabled = 1;
  Feed("mandms.qdx", GameFile("mandms.qdx"), [] {
    CurrentSong = 1;
    NextSong();
    for (int i = 0; i < 200; ++i) SongFinished();
    StopSong();
    FreeAllSongs();
  });
}

TEST_F(HostileFiles, FmBank) {
  Feed("QUINTRIX.FMB", GameFile("QUINTRIX.FMB"), [] {
    std::string error;
    if (!LoadFmBank(WorkingDir + "QUINTRIX.FMB", error)) {
      ASSERT_FALSE(error.empty());
    }
    // Whatever patches it took, every program and drum plays and renders within bounds.
    ResetFmSynth();
    for (int n = 0; n < 128; ++n) {
      PlayFmEvent(0xC0, 0, n, 0);
      PlayFmEvent(0x90, 0, n, 100);
      PlayFmEvent(0x90, FmDrumChannel, n, 100);
    }
    int16_t samples[2 * 64];
    RenderFm(samples, 64);
    ReleaseFmNotes();
  });
}

}  // namespace
