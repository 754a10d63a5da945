#include "fuzzing.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/working_dir.h"
#include "platform/headless/headless.h"
#include "platform/host/host.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"

namespace {
std::string Folder;
}

void StartFuzzing() {
  if (!Folder.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "quintrix-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  Folder = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  });
  WorkingDir = Folder + "/";
  StartPlatform(HeadlessBackend, ForcedExit);
  SetScreenMode(7);
}

uint8_t FuzzInput::Byte() {
  if (size == 0) return 0;
  --size;
  return *data++;
}

uint16_t FuzzInput::Word() {
  const uint8_t low = Byte();
  return static_cast<uint16_t>(low | Byte() << 8);
}

std::vector<uint8_t> FuzzInput::Take(size_t n) {
  n = std::min(n, size);
  std::vector<uint8_t> bytes(data, data + n);
  data += n;
  size -= n;
  return bytes;
}

std::vector<uint8_t> FuzzInput::Rest() {
  return Take(size);
}

void RunGameStep(const std::string& script, void (*step)()) {
  std::string error;
  if (!LoadScript(script, error)) std::abort();
  RunHeadless(step);
}
