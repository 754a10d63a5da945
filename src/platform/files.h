// Files: whole reads, atomic replacement, fixed little-endian records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

bool FileExists(const std::string& path);
// Length in bytes; 0 when the file is missing or cannot be read.
int64_t FileLength(const std::string& path);
// The file's bytes, at most maxBytes of them; nothing when it cannot be opened.
std::optional<Bytes> ReadFileBytes(const std::string& path, size_t maxBytes = SIZE_MAX);
// Replaces the file with these bytes through a temporary file and a rename, so a crash never
// leaves a torn file. Returns false (and says why on standard error) when that fails.
bool WriteFileAtomic(const std::string& path, const Bytes& bytes);
bool DeleteFile(const std::string& path);

// Little-endian fields; reading beyond the end gives 0, as a short record reads on DOS.
int16_t GetInt16(const Bytes& bytes, size_t offset);
uint16_t GetUint16(const Bytes& bytes, size_t offset);
int32_t GetInt32(const Bytes& bytes, size_t offset);
uint8_t GetByte(const Bytes& bytes, size_t offset);
void PutInt16(Bytes& bytes, size_t offset, int16_t value);
