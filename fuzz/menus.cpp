// The menu files MENUBAR1.QDX and MENUBAR2.QDX: a 16-bit length, the first file, then the
// second; read, then every title, entry and status text drawn.
#include "fuzzing.h"
#include "ui/menu_bar.h"
#include "ui/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  FuzzInput input{data, size};
  const auto texts = input.Take(input.Word());
  LoadMenuBarFrom(texts, input.Rest());
  for (int m = 1; m <= MenuCount; ++m) {
    for (int e = 1; e <= MenuEntries; ++e) {
      DrawText(0, 0, 15, MenuText[m][e]);
      DrawText(0, 190, 15, MenuHelp[m][e]);
    }
  }
  return 0;
}
