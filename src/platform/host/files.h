// Files: whole reads, atomic replacement, fixed little-endian records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

bool FileExists(const std::string& path);
// A file is there but its bytes cannot be had (no permission, a read error): such a file is the
// player's all the same, and is never taken for missing and written over.
bool FileUnreadable(const std::string& path);
// Length in bytes; 0 when the file is missing or cannot be read.
int64_t FileLength(const std::string& path);
// The file's bytes, at most maxBytes of them; nothing when it cannot be opened or read, or is
// no plain file.
std::optional<Bytes> ReadFileBytes(const std::string& path, size_t maxBytes = SIZE_MAX);
// A file of the player's, read only when it is a plain file owned by this user (or by root,
// where rootToo), opened without following a link. A file that is there and is not read has its
// reason in refusal ("is a link", ...); a missing one, or a folder, pipe or device by its name,
// has neither bytes nor refusal.
struct OwnFile {
  std::optional<Bytes> bytes;
  std::string refusal;
};
OwnFile ReadOwnFile(const std::string& path, size_t maxBytes, bool rootToo);
// Replaces the file with these bytes through a temporary file of its own in the same folder
// (".NAME.XXXXXX.tmp", created exclusively, never through a link), synced and renamed over the
// file, the folder synced after: a crash leaves the old file or the new one, never a torn one.
// Returns false (and says why on standard error) when that fails; the old file then stays, as
// does a folder, pipe or device that has the name.
bool WriteFileAtomic(const std::string& path, const Bytes& bytes);
// Removes the temporaries that a run killed in the middle of WriteFileAtomic left in the
// directory ("" the current one) for these file names ("*" standing for any characters): plain
// files of this user only, never through a link, never one that a write in progress holds.
void RemoveStaleTemporaries(const std::string& directory, const std::vector<std::string>& names);
bool DeleteFile(const std::string& path);
// Takes the folder ("" the current one) for this process alone, until it ends: an exclusive
// flock on the folder's "quintrix.lock", created for it (never through a link). False when
// another process holds it; a folder where no lock file can be had is not locked, and true.
bool LockFolder(const std::string& directory);
// The directory as a prefix of the paths in it: ending in "/" ("" gives "/").
std::string WithSlash(std::string directory);

// Little-endian fields; reading beyond the end gives 0, as a short record reads on DOS.
int16_t GetInt16(const Bytes& bytes, size_t offset);
uint16_t GetUint16(const Bytes& bytes, size_t offset);
int32_t GetInt32(const Bytes& bytes, size_t offset);
uint8_t GetByte(const Bytes& bytes, size_t offset);
void PutInt16(Bytes& bytes, size_t offset, int16_t value);
