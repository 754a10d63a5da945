// quintrix.cfg, the port's options: any text a player or an editor leaves there is read into the
// options, and what the game would write back keeps the text and reads the same again.
#include "settings/port_options.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> notes;
  const std::string written = ApplyPortOptionsText(text, "quintrix.cfg", notes);
  // The player's text stays the start of the file; the added keys are all the game adds, and
  // the file it writes has every key: read again it needs nothing more.
  if (written.compare(0, text.size(), text) != 0) std::abort();
  std::vector<std::string> again;
  if (ApplyPortOptionsText(written, "quintrix.cfg", again) != written) std::abort();
  return 0;
}
