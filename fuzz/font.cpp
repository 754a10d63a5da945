// The font file QUINTRIX.FNT: read, then every character drawn.
#include <string>

#include "fuzzing.h"
#include "ui/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  LoadFontFrom(std::vector<uint8_t>(data, data + size));
  for (int c = 0; c < 256; ++c) DrawText(0, 0, 15, std::string(1, static_cast<char>(c)));
  return 0;
}
