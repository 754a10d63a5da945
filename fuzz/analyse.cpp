// The analyser's input: a position with its settings, read and, when it reads, analysed.
#include <cstdio>
#include <string>

#include "analyse_position.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  static FILE* nowhere = std::fopen("/dev/null", "w");
  AnalysisSettings settings;
  std::string error;
  if (ReadPosition(std::string(data, data + size), settings, error)) Analyse(settings, nowhere);
  return 0;
}
