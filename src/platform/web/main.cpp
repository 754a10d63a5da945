// quintrix.js: the game in a web page.
#include <string>

#include "core/startup.h"
#include "core/user_folder.h"
#include "platform/web/web.h"
#include "records/saved_game.h"
#include "settings/port_options.h"

namespace {

// The page's settings panel changes the player's quintrix.cfg, once the start has found it.
bool ChangeOption(const std::string& key, const std::string& value, std::string& problem) {
  if (UserDir.empty()) {
    problem = "the game has not found its folder yet";
    return false;
  }
  return ChangePortOption(UserFile(PortOptionsFileName), key, value, problem);
}

}  // namespace

int main() {
  StartPlatform(PageBackend, ForcedExit, KeepWhatACloseKeeps);
  const int status = RunWebGame(RunProgram, {PortOptionValues, ChangeOption});
  quintrix_program_ended(status);
  return status;
}
