// The headless runner's script: read, and when it reads, the first minute of its timeline run
// against a program that reads the mouse and the keyboard. Scripts that write files (shot,
// record) are only read: a fuzzer must not write where its input says.
#include <string>

#include "fuzzing.h"
#include "platform/headless/headless.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  const std::string script(data, data + size);
  std::string error;
  if (!LoadScript(script, error)) return 0;
  if (script.find("shot") != std::string::npos || script.find("record") != std::string::npos ||
      script.find("close") != std::string::npos)
    return 0;
  RunHeadless([] {
    for (int i = 0; i < 60000; ++i) {
      uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
      MouseDriver(ax, bx, cx, dx);
      InKey();
    }
  });
  return 0;
}
