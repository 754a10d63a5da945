// The picture viewer: a bitmap file (LOGO.QDX, THANKS.QDX) drawn, or refused with a message.
#include "ui/picture.h"

#include "fuzzing.h"
#include "platform/host/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  try {
    ShowBitmapFrom(std::vector<uint8_t>(data, data + size));
  } catch (const ProgramEnd&) {
    // "Not a valid *.BMP file!" and its kin end the program: the right answer.
  }
  return 0;
}
