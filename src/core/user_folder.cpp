#include "core/user_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "ui/text.h"

std::string UserDir;
bool UserFilesRead = true, UserFilesWritten = true;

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

// The player's own folder, which no one else may write in.
bool OwnFolder(const std::string& directory) {
  struct stat info {};
  return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes the folder and every missing folder above it, each for the player's eyes only, as the
// desktop's base directory conventions ask (~/.local and ~/.local/share too).
bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    if (mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return false;
  errno = ENOTDIR;
  return S_ISDIR(info.st_mode);
}

}  // namespace

std::string UserFile(const std::string& name) {
  return (UserDir.empty() ? WorkingDir : UserDir) + name;
}

std::string FindUserFolder() {
  UserDir.clear();
  UserFilesRead = UserFilesWritten = true;
  const std::string data = WorkingDir.empty() ? "./" : WorkingDir;
  // The folder itself, not the way it was named: "./" inside an installed tree is that tree.
  std::error_code ec;
  const std::string real = WithSlash(std::filesystem::canonical(data, ec).string());
  if (!ec && !IsInstalledTree(real) && access(data.c_str(), W_OK) == 0 && OwnFolder(data))
    return {};
  const std::string home = DataHome();
  // Without a folder of its own the game could keep nothing and would end at its first write:
  // the start ends here, saying why, and the data folder is never written instead.
  if (home.empty())
    EndWithFileErrors("find", {"a home folder for the options, statistics and saved game"});
  UserDir = home + "/quintrix/";
  if (!MakeFolders(UserDir))
    EndWithFileErrors("create", {"the user folder " + UserDir + ": " + std::strerror(errno)});
  // Another user's files would be taken for the player's, and rewritten as the player's own.
  struct stat info {};
  if (stat(UserDir.c_str(), &info) != 0 || info.st_uid != geteuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    UserFilesRead = UserFilesWritten = false;
    return UserDir +
           (info.st_uid != geteuid() ? " belongs to another user" : " may be written by others") +
           ": nothing is read from it or written to it, and nothing is kept.";
  }
  if (access(UserDir.c_str(), W_OK) != 0) {
    UserFilesWritten = false;
    return UserDir + " cannot be written: the game may be played, but nothing will be kept.";
  }
  return {};
}

OwnFile ReadUserFile(const std::string& path, size_t maxBytes) {
  if (!UserFilesRead) return {};
  OwnFile file = ReadOwnFile(path, maxBytes, UserDir.empty());
  if (!file.refusal.empty())
    ReportToTerminal(path + " " + file.refusal + ": it is not read, and left as it is.");
  return file;
}

bool WriteUserFile(const std::string& path, const Bytes& bytes) {
  return !UserFilesWritten || WriteFileAtomic(path, bytes);
}

bool DeleteUserFile(const std::string& path) {
  return !UserFilesWritten || DeleteFile(path) || !FileExists(path);
}
