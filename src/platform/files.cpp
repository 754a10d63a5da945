#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/host.h"

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

int64_t FileLength(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

std::optional<Bytes> ReadFileBytes(const std::string& path, size_t maxBytes) {
  if (!FileExists(path)) return std::nullopt;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  Bytes bytes;
  uint8_t buffer[65536];
  while (bytes.size() < maxBytes) {
    const size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
    const size_t got = std::fread(buffer, 1, want, f);
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (got < want) break;
  }
  std::fclose(f);
  return bytes;
}

bool WriteFileAtomic(const std::string& path, const Bytes& bytes) {
  const std::string temporary = path + ".new";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    ReportToTerminal("Cannot write " + temporary + ": " + std::strerror(errno));
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ReportToTerminal("Cannot write " + path + ": " + std::strerror(errno));
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool DeleteFile(const std::string& path) {
  return std::remove(path.c_str()) == 0;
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
