// The one way to the terminal, in a file of its own: the host tools that share the file code
// (the picture generator, the match runner) link it without the rest of the program's life.
#include <cstdio>

#include "platform/host/host.h"

void ReportToTerminal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}
