// quintrix: the game in a window.
#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/command_line.h"
#include "core/startup.h"
#include "platform/host/host.h"
#include "platform/sdl/window.h"
#include "records/saved_game.h"

namespace {

// The X server is gone (it crashed or was killed, or the window's connection was cut as xkill
// does): Xlib ends the program when this returns, and no SDL call works any more. What a close
// keeps is written first; the end is at once, as nothing can be shown.
int DisplayLost(Display*) {
  ReportToTerminal("quintrix: the display is lost; the game is kept as a close keeps it.");
  KeepWhatACloseKeeps();
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const int answered = ReadCommandLine(argc, argv);
  if (answered >= 0) return answered;
  // The game's own handlers end it through the forced exit, which saves first.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  NameWindowClass();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    ReportToTerminal(std::string("quintrix: cannot start the display: ") + SDL_GetError());
    return 1;
  }
  // Without a display SDL falls back to a driver that shows nothing, and the game would wait
  // for ever for a key nobody can press; a driver the player asked for is theirs to choose.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!std::getenv("SDL_VIDEODRIVER") && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    ReportToTerminal("quintrix: cannot open a display (is DISPLAY set?)");
    SDL_Quit();
    return 1;
  }
  // SDL's X11 driver uses the one Xlib of the process: its handler is ours to set.
  if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(DisplayLost);
  if (!OpenWindow()) {
    SDL_Quit();
    return 1;
  }
  StartPlatform(WindowBackend, ForcedExit);
  InstallTerminationHandlers();
  int status = 0;
  try {
    RunProgram();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  // The game ends by itself with status 0; anything else was a fatal message worth reading,
  // unless a signal asked for the end. Nothing is left to save: a signal during the wait ends
  // the program at once, as a session that logs out or a kill expects.
  if (status != 0) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    if (!TerminationRequested()) HoldFatalMessage();
  }
  CloseWindow();
  SDL_Quit();
  return status;
}
