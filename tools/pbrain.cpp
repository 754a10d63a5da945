// pbrain-quintrix and pbrain-quintrix-master: the computer player for board programs and match
// runners, speaking the five-in-a-row brain protocol on standard input and output. The two are
// one program; the second starts at the master level, since managers start a brain by its file.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ai/brain_protocol.h"
#include "platform/pc/clock.h"

namespace {

#ifdef PBRAIN_MASTER
constexpr const char* ProgramName = "pbrain-quintrix-master";
constexpr BrainLevel StartLevel = BrainLevel::Master;
constexpr const char* LevelWords = "searching computer player (master level)";
#else
constexpr const char* ProgramName = "pbrain-quintrix";
constexpr BrainLevel StartLevel = BrainLevel::Classic;
constexpr const char* LevelWords = "computer player";
#endif

constexpr const char* Usage =
    "Usage: %s [OPTION]\n"
    "The QUINTRIX %s as a five-in-a-row brain: board programs and tournament\n"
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
      std::printf(Usage, ProgramName, LevelWords);
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s %s\n", ProgramName, QUINTRIX_VERSION);
      return 0;
    }
    // A manager passes no arguments; anything else is a mistake, said before any protocol.
    std::fprintf(stderr,
                 "%s: unknown option '%s'\n"
                 "Try '%s --help' for the options.\n",
                 ProgramName, argv[i], ProgramName);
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

// The manager's input, read by a thread of its own so that a YXSTOP reaches the brain while it
// thinks. The bytes are handed on in pieces that each end at a line end (or hold what a read
// gave of a longer line); a piece that ends a line telling the brain to stop (YXSTOP, END)
// counts as a stop waiting until the brain has read it. The protocol's reading of the lines
// stays the brain's own: this only spots the stops early.
struct Piece {
  std::string bytes;
  bool stop = false;
};

struct Input {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Piece> pieces;
  bool closed = false;
  int error = 0;  // errno of a failed read; 0 at the end of the input
  std::atomic<int> stopsWaiting{0};
  std::string line;  // the start of the line being read, enough to tell a stop
};

// Never destroyed: the reader may still sit in its read when the program ends.
Input& TheInput() {
  static Input* input = new Input;
  return *input;
}

bool IsStopLine(const std::string& line) {
  std::string word;
  for (const char ch : line) {
    if (ch != ' ' && ch != '\t')
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return word == "YXSTOP" || word == "END";
}

void Hand(Input& input, Piece piece) {
  if (piece.stop) ++input.stopsWaiting;
  const std::lock_guard<std::mutex> lock(input.mutex);
  input.pieces.push_back(std::move(piece));
  input.ready.notify_one();
}

void ReadInput() {
  Input& input = TheInput();
  constexpr size_t LongestStopLine = 16;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A manager may hand over its pipe set not to block: nothing yet is not the end.
      pollfd wait{STDIN_FILENO, POLLIN, 0};
      poll(&wait, 1, -1);
      continue;
    }
    if (count <= 0) {
      const int error = count < 0 ? errno : 0;
      const std::lock_guard<std::mutex> lock(input.mutex);
      input.closed = true;
      input.error = error;
      input.ready.notify_one();
      return;
    }
    Piece piece;
    for (ssize_t i = 0; i < count; ++i) {
      const char ch = buffer[i];
      piece.bytes += ch;
      if (ch == '\r' || ch == '\n') {
        piece.stop = IsStopLine(input.line);
        input.line.clear();
        Hand(input, std::move(piece));
        piece = Piece();
      } else if (input.line.size() <= LongestStopLine) {
        input.line += ch;
      }
    }
    if (!piece.bytes.empty()) Hand(input, std::move(piece));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = ReadOptions(argc, argv); status >= 0) return status;
  // A manager that has gone away ends the brain through a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Each brain plays its own games; INFO quintrix_seed repeats one.
  Randomize(static_cast<float>(std::random_device()() % 16777217u));
  BrainReset(StartLevel);
  Input& input = TheInput();
  // The master asks this while it thinks: a stop behind the command it answers wants the move
  // now.
  BrainSetInterruption([&input] { return input.stopsWaiting > 0; });
  std::thread(ReadInput).detach();
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> lock(input.mutex);
      input.ready.wait(lock, [&input] { return !input.pieces.empty() || input.closed; });
      if (input.pieces.empty()) {
        if (input.error != 0) {
          std::fprintf(stderr, "%s: cannot read the commands: %s\n", ProgramName,
                       std::strerror(input.error));
          return 1;
        }
        lock.unlock();
        std::vector<std::string> replies;
        BrainFeedEnd(replies);
        Send(replies);
        return 0;
      }
      piece = std::move(input.pieces.front());
      input.pieces.pop_front();
    }
    std::vector<std::string> replies;
    const bool more = BrainFeed(piece.bytes, replies);
    if (piece.stop) --input.stopsWaiting;
    if (!Send(replies)) return 1;
    if (!more) return 0;
  }
}
