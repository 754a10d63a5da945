#include "core/startup.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/board.h"
#include "core/command_line.h"
#include "core/main_loop.h"
#include "core/timing.h"
#include "core/user_folder.h"
#include "core/working_dir.h"
#include "music/driver.h"
#include "music/songs.h"
#include "platform/audio/synth.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/host/window_options.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "settings/options_file.h"
#include "settings/port_options.h"
#include "ui/board_view.h"
#include "ui/menu_bar.h"
#include "ui/mouse.h"
#include "ui/picture.h"
#include "ui/text.h"

namespace {

// Code page 437's double-line box characters.
constexpr char TopLeft = '\xC9', TopRight = '\xBB', BottomLeft = '\xC8', BottomRight = '\xBC';
constexpr char Horizontal = '\xCD', Vertical = '\xBA';

constexpr const char* Credit = " (C) 1994 Quintrix Team - rebuilt for today's PCs";

// The boot screen goes to the text screen and, for a player who started the game from a
// terminal, to standard error too. The terminal gets plain ASCII in place of the box lines.
void Say(const std::string& text) {
  PrintText(text);
  std::string plain = text;
  for (char& c : plain) {
    if (c == Horizontal) c = '=';
    if (c == Vertical) c = '|';
    if (c == TopLeft || c == TopRight || c == BottomLeft || c == BottomRight) c = '+';
  }
  std::fputs(plain.c_str(), stderr);
  std::fflush(stderr);
}

void SayLine(const std::string& text = {}) {
  Say(text + "\n");
}

std::string FrameLine(char left, char fill, char right, int inner) {
  return std::string(" ") + left + std::string(inner, fill) + right;
}

std::string FramedText(const std::string& text, int inner) {
  std::string padded = text.substr(0, inner);
  padded.resize(inner, ' ');
  return std::string(" ") + Vertical + padded + Vertical;
}

// One progress step: its message, its work, then "[OK]" behind the message.
template <typename Work>
void Step(const char* message, Work work) {
  Say(message);
  work();
  SayLine("[OK]");
}

}  // namespace

void RunProgram() {
  SavedGameRead = false;
  SetScreenMode(0);
  SetTextColour(14, 1);
  ClearTextScreen();
  Randomize(Timer());

  SayLine();
  SayLine(FrameLine(TopLeft, Horizontal, TopRight, 51));
  SayLine(FramedText(" QUINTRIX - Connect 5 with artificial intelligence ", 51));
  SayLine(FramedText(Credit, 51));
  SayLine(FrameLine(BottomLeft, Horizontal, BottomRight, 51));
  SayLine();

  Step(" > Mouse Initialization...", [] {
    LoadMouseCaller();
    InitMouse();
    SetMouseRangeX(0, 319);
    SetMouseRangeY(0, 200);
  });
  Step(" > Detecting Working Directory...", [] { FindWorkingDirectory("QUINTRIX.FNT"); });
  // Said at once when the files will not be kept, not found out at the exit.
  const std::string folderNote = FindUserFolder();
  if (!folderNote.empty()) SayLine(" " + folderNote);
  if (UserFilesWritten) {
    // One game at a time in a user folder: a second would count results and keep games over
    // the first's. It ends before it writes anything.
    if (!LockFolder(UserFile(""))) {
      std::error_code ec;
      const std::string folder =
          WithSlash(std::filesystem::absolute(UserFile("."), ec).parent_path());
      SayLine();
      SayLine(" QUINTRIX is already running with " + folder);
      EndProgram(1);
    }
    // What a run killed in the middle of writing its files (or a screenshot) left behind.
    RemoveStaleTemporaries(UserFile(""), {"OPTIONS.QDX", "STATS.QDX", "MOVELIST.QDX",
                                          PortOptionsFileName, "quintrix-*.png"});
  }
  LoadPortOptions(UserFile(PortOptionsFileName));
  if (FullscreenChoice >= 0) FullscreenWindow = FullscreenChoice == 1;
  ApplyWindowOptions();
  SetScreenshotDirectory(UserFile(""));
  FmBankPath = WorkingDir + "QUINTRIX.FMB";  // the FM chip's instruments lie with the songs
  Step(" > Loading Font...", LoadFont);
  Step(" > Reading Menu Bar Items...", LoadMenuBar);
  // A first record that cannot be written ends the start, as the first options file does.
  Step(" > Loading Statistics...", [] {
    if (!LoadStatistics()) EndWithFileErrors("write", {StatisticsFile()});
  });
  Step(" > Loading Game Options...", LoadOptions);

  SayLine();
  SayLine(FrameLine(TopLeft, Horizontal, TopRight, 27));
  SayLine(FramedText(" Make a selection:         ", 27));
  SayLine(FramedText("                           ", 27));
  const int firstAnswerRow = TextCursorRow();
  SayLine(FramedText(" [1] MIDI BACKGROUND MUSIC ", 27));
  SayLine(FramedText(" [2] NO MUSIC              ", 27));
  SayLine(FrameLine(BottomLeft, Horizontal, BottomRight, 27));
  SayLine();

  // A host without a keyboard may offer the two answers as buttons.
  AskForKeys(
      {{"1", "MIDI BACKGROUND MUSIC", firstAnswerRow}, {"2", "NO MUSIC", firstAnswerRow + 1}});
  std::string key;
  while (key != "1" && key != "2") key = InKey();
  AskForKeys({});
  MusicEnabled = key == "1" ? 1 : 0;

  if (MusicEnabled == 1) {
    Step(" > Loading Midi Drivers...", [] {
      DetectDrivers(SbmidiInterrupt, SbsimInterrupt);
      if (SbmidiInterrupt == 0) SbmidiInterrupt = 0x80;
      if (SbsimInterrupt == 0) SbsimInterrupt = 0x81;
    });
  }
  Delay(1);

  ShowTitlePicture();
  NextSong();
  SetScreenMode(7);
  ClearBoard();
  DrawBoard();
  RestoreSavedGame();
  MainLoop();
}
