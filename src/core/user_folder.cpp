#include "core/user_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/working_dir.h"
#include "ui/text.h"

std::string UserDir;

namespace {

bool IsInstalledTree(const std::string& directory) {
  const std::string mark = "/share/quintrix/";
  const std::string normal = std::filesystem::path(directory).lexically_normal().string();
  return normal.size() >= mark.size() &&
         normal.compare(normal.size() - mark.size(), mark.size(), mark) == 0;
}

// Only absolute paths count, as the desktop's base directory conventions ask.
std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] == '/' ? home : "";
  if (base.empty()) {
    const passwd* user = getpwuid(getuid());
    if (user && user->pw_dir && user->pw_dir[0] == '/') base = user->pw_dir;
  }
  return base.empty() ? std::string() : base + "/.local/share";
}

}  // namespace

std::string UserFile(const std::string& name) {
  return (UserDir.empty() ? WorkingDir : UserDir) + name;
}

void FindUserFolder() {
  UserDir.clear();
  const std::string data = WorkingDir.empty() ? "./" : WorkingDir;
  if (!IsInstalledTree(data) && access(data.c_str(), W_OK) == 0) return;
  const std::string home = DataHome();
  // Without a folder of its own the game could keep nothing and would end at its first write:
  // the start ends here, saying why, and the data folder is never written instead.
  if (home.empty())
    EndWithFileErrors("find", {"a home folder for the options, statistics and saved game"});
  UserDir = home + "/quintrix/";
  std::error_code ec;
  const bool created = std::filesystem::create_directories(UserDir, ec);
  std::error_code look;
  if (ec || !std::filesystem::is_directory(UserDir, look)) {
    const std::string reason = ec ? ec.message() : look ? look.message() : "not a folder";
    EndWithFileErrors("create", {"the user folder " + UserDir + ": " + reason});
  }
  if (created) {
    // The player's own files: for the player's eyes only.
    std::filesystem::permissions(UserDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  }
}
