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
#include <vector>

#include "ai/brain_protocol.h"
#include "platform/pc/clock.h"

namespace {

// Every reply goes out at once: the manager waits for it before it says anything more.
bool Send(const std::vector<std::string>& replies) {
  for (const std::string& reply : replies) {
    if (std::fputs(reply.c_str(), stdout) < 0 || std::fputs("\n", stdout) < 0) return false;
  }
  return std::fflush(stdout) == 0;
}

}  // namespace

int main() {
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
