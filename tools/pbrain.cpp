// pbrain-quintrix: the computer player for board programs and match runners, speaking the
// five-in-a-row brain protocol on standard input and output.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ai/brain_protocol.h"
#include "platform/pc/clock.h"

namespace {

constexpr const char* Usage =
    "Usage: pbrain-quintrix [OPTION]\n"
    "The QUINTRIX computer player as a five-in-a-row brain: board programs and tournament\n"
    "managers start it and talk to it on standard input and output (brain protocol 2).\n"
    "\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n";

// The options, as the game's own command line answers them: -1 when the brain should start,
// else the exit status to end with.
int ReadOptions(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("pbrain-quintrix %s\n", QUINTRIX_VERSION);
      return 0;
    }
    // A manager passes no arguments; anything else is a mistake, said before any protocol.
    std::fprintf(stderr,
                 "pbrain-quintrix: unknown option '%s'\n"
                 "Try 'pbrain-quintrix --help' for the options.\n",
                 argv[i]);
    return 2;
  }
  return -1;
}

// Every reply goes out at once: the manager waits for it before it says anything more.
bool Send(const std::vector<std::string>& replies) {
  for (const std::string& reply : replies) {
    if (std::fputs(reply.c_str(), stdout) < 0 || std::fputs("\n", stdout) < 0) return false;
  }
  return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = ReadOptions(argc, argv); status >= 0) return status;
  // A manager that has gone away ends the brain through a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Each brain plays its own games; INFO quintrix_seed repeats one.
  Randomize(static_cast<float>(std::random_device()() % 16777217u));
  BrainReset();
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A manager may hand over its pipe set not to block: nothing yet is not the end.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      poll(&input, 1, -1);
      continue;
    }
    if (count < 0) {
      std::fprintf(stderr, "pbrain-quintrix: cannot read the commands: %s\n", std::strerror(errno));
      return 1;
    }
    std::vector<std::string> replies;
    if (count == 0) {
      BrainFeedEnd(replies);
      Send(replies);
      return 0;
    }
    const bool more = BrainFeed(std::string_view(buffer, static_cast<size_t>(count)), replies);
    if (!Send(replies)) return 1;
    if (!more) return 0;
  }
}
