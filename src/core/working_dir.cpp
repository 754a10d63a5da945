#include "core/working_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/pc/video.h"

namespace {

// The kernel's own file systems hold no game and can be endless (/proc) or slow (/sys).
bool IsVirtualFileSystem(const std::string& directory) {
  struct statfs info {};
  if (statfs(directory.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x9FA0:      // proc
    case 0x62656572:  // sysfs
    case 0x1CD1:      // devpts
    case 0x27E0EB:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0x6165676C:  // pstore
    case 0xCAFE4A11:  // bpf
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x19800202:  // mqueue
    case 0x42494E4D:  // binfmt_misc
    case 0x958458F6:  // hugetlbfs
      return true;
    default:
      return false;
  }
}

// A real file with something in it: an empty font is what a failed check leaves behind.
bool HoldsFile(const std::string& directory, const std::string& fileName) {
  struct stat info {};
  return lstat((directory + fileName).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_size > 0;
}

// The game writes its options, statistics and saved game where it finds its data, so it takes
// only a folder that nobody else could have put there or can change: the player's own or the
// system's, writable by its owner alone.
bool Trusted(const std::string& directory) {
  struct stat info {};
  if (lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != geteuid() && info.st_uid != 0) {
    ReportToTerminal("Passed over " + directory + ": it belongs to another user.");
    return false;
  }
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    ReportToTerminal("Passed over " + directory + ": others may write in it.");
    return false;
  }
  return true;
}

bool Adoptable(const std::string& directory, const std::string& fileName) {
  return HoldsFile(directory, fileName) && Trusted(directory);
}

// The directory itself first, then its subdirectories in name order, depth first; symbolic
// links are not followed, and what cannot be read is passed over.
bool Search(const std::string& directory, const std::string& fileName, std::string& found) {
  if (Adoptable(directory, fileName)) {
    found = directory;
    return true;
  }
  DIR* dir = opendir(directory.c_str());
  if (!dir) return false;
  std::vector<std::string> subdirectories;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    const std::string path = directory + name;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) subdirectories.push_back(name);
  }
  closedir(dir);
  std::sort(subdirectories.begin(), subdirectories.end());
  for (const auto& name : subdirectories) {
    const std::string path = directory + name + "/";
    if (IsVirtualFileSystem(path)) continue;
    if (Search(path, fileName, found)) return true;
  }
  return false;
}

void Missing(const std::string& fileName) {
  const char* lines[] = {"", " ERROR: Could not detect working directory."};
  PrintLine();
  ReportToTerminal("");
  for (const char* line : lines) {
    PrintLine(line);
    ReportToTerminal(line);
  }
  PrintLine("        There is a file missing: " + fileName);
  ReportToTerminal("        There is a file missing: " + fileName);
  PrintLine();
  ReportToTerminal("");
  EndProgram(1);
}

}  // namespace

void FindWorkingDirectory(const std::string& fileName) {
  WorkingDir = "";
  if (!DataDirectory.empty()) {
    if (FileLength(DataDirectory + fileName) == 0) Missing(fileName);
    WorkingDir = DataDirectory;
    return;
  }
  // The current directory is taken by the same rule as the others: a folder anyone may write
  // in, such as /tmp, is no place to find the game's data or to keep the player's files.
  if (FileLength(fileName) > 0 && Trusted("./")) return;
  // An empty font file here is a leftover of a failed start: it goes, so that nothing takes
  // this folder for the game's.
  struct stat info {};
  if (lstat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
    DeleteFile(fileName);
  // The data files lie together with the program, or where an install put them beside it
  // (any prefix, a staging tree, an unpacked package), or where the game was installed.
  const std::string programDirectory = ProgramDirectory();
  if (!programDirectory.empty()) {
    const std::string installed =
        std::filesystem::path(programDirectory + "../share/quintrix/").lexically_normal();
    for (const std::string& directory : {programDirectory, installed}) {
      if (FileLength(directory + fileName) > 0) {
        WorkingDir = directory;
        return;
      }
    }
  }
  for (const std::string& directory : InstalledDataDirectories) {
    if (Adoptable(WithSlash(directory), fileName)) {
      WorkingDir = WithSlash(directory);
      return;
    }
  }
  std::string found;
  if (!Search(WithSlash(SearchRoot), fileName, found)) Missing(fileName);
  WorkingDir = found;
}
