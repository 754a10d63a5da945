// quintrix.js: the game in a web page.
#include "core/startup.h"
#include "platform/web/web.h"
#include "records/saved_game.h"

int main() {
  StartPlatform(PageBackend, ForcedExit, KeepWhatACloseKeeps);
  const int status = RunWebGame(RunProgram);
  quintrix_program_ended(status);
  return status;
}
