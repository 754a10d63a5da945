#include "platform/host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/host/host.h"

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool FileUnreadable(const std::string& path) {
  return FileExists(path) && !ReadFileBytes(path, 1);
}

int64_t FileLength(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

namespace {

// The open file's bytes, at most maxBytes; the file is closed.
std::optional<Bytes> ReadOpenFile(int fd, size_t maxBytes) {
  Bytes bytes;
  uint8_t buffer[65536];
  while (bytes.size() < maxBytes) {
    const size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
    const ssize_t got = read(fd, buffer, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  close(fd);
  return bytes;
}

}  // namespace

std::optional<Bytes> ReadFileBytes(const std::string& path, size_t maxBytes) {
  // Opened without waiting and looked at through the open file itself: a pipe or a device put
  // in the file's place after a look at its name can neither hold the game nor be read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  return ReadOpenFile(fd, maxBytes);
}

OwnFile ReadOwnFile(const std::string& path, size_t maxBytes, bool rootToo) {
  // A link is not followed: one planted in the player's folder could point at a file of the
  // player's that the game would then copy out where others read it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return {std::nullopt, errno == ELOOP ? "is a link" : std::strerror(errno)};
  }
  struct stat st;
  // A folder, pipe or device holds no file of the game's: as missing, and no write replaces it.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {};
  }
  if (st.st_uid != geteuid() && !(rootToo && st.st_uid == 0)) {
    close(fd);
    return {std::nullopt, "belongs to another user"};
  }
  auto bytes = ReadOpenFile(fd, maxBytes);
  if (!bytes) return {std::nullopt, "cannot be read"};
  return {std::move(bytes), {}};
}

namespace {

bool WriteAll(int fd, const Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no error of its own: errno would name an older one.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr size_t RandomLetters = 6;

// ".OPTIONS.QDX.x7Gq2b.tmp": hidden, and plainly ours.
std::string TemporaryName(const std::string& name) {
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string temporary = "." + name + ".";
  for (size_t i = 0; i < RandomLetters; ++i) temporary += Letters[random() % (sizeof Letters - 1)];
  return temporary + ".tmp";
}

// Whether the entry is a temporary of a file called name; a "*" in name stands for any
// characters (screenshots are named by the time they were taken).
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string tail = ".tmp";
  if (entry.size() < 3 + RandomLetters + tail.size() || entry[0] != '.') return false;
  if (entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0) return false;
  const size_t letters = entry.size() - tail.size() - RandomLetters;
  if (entry[letters - 1] != '.') return false;
  for (size_t i = letters; i < letters + RandomLetters; ++i)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  const std::string file = entry.substr(1, letters - 2);
  const size_t star = name.find('*');
  if (star == std::string::npos) return file == name;
  const std::string head = name.substr(0, star), rest = name.substr(star + 1);
  return file.size() > head.size() + rest.size() && file.compare(0, head.size(), head) == 0 &&
         file.compare(file.size() - rest.size(), rest.size(), rest) == 0;
}

// Whether the name in the folder still is the file open as fd (no one has removed or replaced it).
bool StillNamed(int dir, const std::string& name, int fd) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 && fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const Bytes& bytes) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto failed = [&](const char* step, int error) {
    ReportToTerminal(" ERROR: Could not write " + path + " (" + step +
                     "): " + std::strerror(error));
    return false;
  };
  if (name.empty()) return failed("no file name", EISDIR);
  // Everything happens relative to the folder as it was opened here, so that a folder renamed
  // or replaced in the meantime cannot send the file elsewhere.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return failed("open the folder", errno);
  // Only a file (or a link, which the rename replaces) gives way to the new one: a folder, a
  // pipe or a device by that name stays, such as /dev/null for a game run as root.
  struct stat present {};
  if (fstatat(dir, name.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(present.st_mode) &&
      !S_ISLNK(present.st_mode)) {
    close(dir);
    return failed("not a plain file", S_ISDIR(present.st_mode) ? EISDIR : EEXIST);
  }
  // A name nobody else has, created by this call alone: never an existing file, never through a
  // planted link, never shared with a second game writing in the same folder.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(name);
    fd = openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    // Held until the temporary has its final name: the clean-up of a game starting in the same
    // folder leaves a write in progress alone. One that came between the creation and the lock
    // has removed the file, and another name is taken.
    flock(fd, LOCK_EX);
    if (!StillNamed(dir, temporary, fd)) {
      close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    const int error = errno;
    close(dir);
    return failed("create a temporary file", error);
  }
  const char* step = "write";
  bool ok = WriteAll(fd, bytes);
  if (ok) step = "sync", ok = fsync(fd) == 0;
  if (ok) step = "rename", ok = renameat(dir, temporary.c_str(), dir, name.c_str()) == 0;
  const int error = errno;
  if (!ok) unlinkat(dir, temporary.c_str(), 0);
  // The bytes were synced before the rename: once the new file has its name, a close that
  // complains changes nothing on disk, and the write has succeeded.
  close(fd);
  // The new name lives in the folder: synced, it survives a power cut too. A file system that
  // cannot sync folders (EINVAL) has the file in place all the same.
  if (ok && fsync(dir) != 0 && errno != EINVAL)
    ReportToTerminal("Could not sync the folder of " + path + ": " + std::strerror(errno));
  close(dir);
  return ok || failed(step, error);
}

void RemoveStaleTemporaries(const std::string& directory, const std::vector<std::string>& names) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (!listing) return;
  const int dir = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    const std::string file = entry->d_name;
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& name) { return IsTemporaryOf(file, name); }))
      continue;
    // Only a plain file of ours, never through a link, and only when no write holds it.
    const int fd = openat(dir, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(dir, file, fd) &&
        unlinkat(dir, file.c_str(), 0) == 0)
      ReportToTerminal("Removed " + directory + file + ", left by a write that was cut short.");
    close(fd);
  }
  closedir(listing);
}

bool LockFolder(const std::string& directory) {
  // Held open, and so locked, for the rest of the process (or until a program run again in it
  // locks another folder); no program it starts inherits it.
  static int held = -1;
  static std::string heldPath;
  const std::string path = directory + "quintrix.lock";
  if (held >= 0 && path == heldPath) return true;
  if (held >= 0) close(held);
  held = -1;
  heldPath.clear();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A folder that cannot be written in keeps nothing for two games to lose.
    if (errno != EACCES && errno != EROFS && errno != EPERM)
      ReportToTerminal("Could not lock " + path + ": " + std::strerror(errno));
    return true;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    return error != EWOULDBLOCK;
  }
  held = fd;
  heldPath = path;
  return true;
}

bool DeleteFile(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}

std::string WithSlash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

uint8_t GetByte(const Bytes& bytes, size_t offset) {
  return offset < bytes.size() ? bytes[offset] : 0;
}
uint16_t GetUint16(const Bytes& bytes, size_t offset) {
  return static_cast<uint16_t>(GetByte(bytes, offset) | GetByte(bytes, offset + 1) << 8);
}
int16_t GetInt16(const Bytes& bytes, size_t offset) {
  return static_cast<int16_t>(GetUint16(bytes, offset));
}
int32_t GetInt32(const Bytes& bytes, size_t offset) {
  return static_cast<int32_t>(GetUint16(bytes, offset) |
                              static_cast<uint32_t>(GetUint16(bytes, offset + 2)) << 16);
}
void PutInt16(Bytes& bytes, size_t offset, int16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, 0);
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}
