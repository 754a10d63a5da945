// quintrix-headless SCRIPT: the whole game, driven by a script, on the virtual clock.
#include <cstdio>

#include "core/startup.h"
#include "platform/headless/headless.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "records/saved_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quintrix-headless SCRIPT\n");
    return 2;
  }
  // Read whole or not at all: a script cut short would run another timeline.
  constexpr size_t LongestScript = 16u << 20;
  const auto bytes = ReadFileBytes(argv[1], LongestScript + 1);
  if (!bytes) {
    std::fprintf(stderr, "quintrix-headless: cannot read %s\n", argv[1]);
    return 2;
  }
  if (bytes->size() > LongestScript) {
    std::fprintf(stderr, "quintrix-headless: %s is longer than 16 MiB\n", argv[1]);
    return 2;
  }
  std::string error;
  if (!LoadScript(std::string(bytes->begin(), bytes->end()), error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 2;
  }
  // A signal ends the run as it ends the window: through the forced exit, which saves first.
  StartPlatform(HeadlessBackend, ForcedExit, KeepWhatACloseKeeps);
  InstallTerminationHandlers();
  return RunHeadless(RunProgram);
}
