// quintrix-brain-match: plays two brain-protocol programs against each other and referees them.
//
// quintrix-brain-match [games N] [width W] [height H] [seed S] [timeout MS] [brain1 PATH]
//                      [brain2 PATH] [moves 1]
// Defaults: 100 games on 20 x 20, seed 1, 5000 ms per move, both brains the pbrain-quintrix
// beside this program. The brains take turns to begin; each game gives each of them its own
// INFO quintrix_seed (S + 2 x game + brain), so a match can be played again move for move.
// "moves 1" prints every move. Five or more in a row wins; a full board is a draw. An illegal
// or malformed move, an ERROR or UNKNOWN instead of a move, a timeout or a brain that dies loses
// the game (a foul), and the brain is started afresh. Exit status 0 when the match was clean, 1
// after any foul or a brain that did not end on END, 2 for a bad argument or a brain that
// cannot be started.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "whole_number.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "quintrix-brain-match: %s\n"
               "usage: quintrix-brain-match [games N] [width W] [height H] [seed S] [timeout MS]"
               " [brain1 PATH] [brain2 PATH] [moves 1]\n",
               problem.c_str());
  std::exit(2);
}

int ParseNumber(const std::string& name, const std::string& text, int low, int high) {
  int value = 0;
  if (!IsWholeNumber(text, low, high, value)) {
    Usage(name + " takes a whole number from " + std::to_string(low) + " to " +
          std::to_string(high) + ", not \"" + text + "\"");
  }
  return value;
}

struct Brain {
  std::string path;
  pid_t pid = -1;
  int toBrain = -1, fromBrain = -1;
  std::string received;
};

void StartBrain(Brain& brain) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) Usage("no pipes for " + brain.path);
  const pid_t pid = fork();
  if (pid < 0) Usage("cannot start " + brain.path);
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    execl(brain.path.c_str(), brain.path.c_str(), static_cast<char*>(nullptr));
    std::fprintf(stderr, "quintrix-brain-match: cannot run %s\n", brain.path.c_str());
    _exit(127);
  }
  close(in[0]), close(out[1]);
  fcntl(in[1], F_SETFD, FD_CLOEXEC);
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  brain.pid = pid, brain.toBrain = in[1], brain.fromBrain = out[0];
  brain.received.clear();
}

// Waits up to the time for the brain to end by itself, then ends it.
bool StopBrain(Brain& brain, int milliseconds) {
  close(brain.toBrain), close(brain.fromBrain);
  bool ended = false;
  const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!ended && Clock::now() < until) {
    ended = waitpid(brain.pid, nullptr, WNOHANG) == brain.pid;
    if (!ended) usleep(2000);
  }
  if (!ended) {
    kill(brain.pid, SIGKILL);
    waitpid(brain.pid, nullptr, 0);
  }
  brain.pid = -1;
  return ended;
}

bool SendLine(Brain& brain, const std::string& line) {
  const std::string bytes = line + "\r\n";  // managers end their lines with CR LF
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(brain.toBrain, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

enum class Read { Line, Timeout, Closed };

// The brain's next line that is not empty, ended by CR LF, LF or CR.
Read ReadLine(Brain& brain, Clock::time_point until, std::string& line) {
  for (;;) {
    const size_t end = brain.received.find_first_of("\r\n");
    if (end != std::string::npos) {
      line = brain.received.substr(0, end);
      brain.received.erase(0, end + 1);
      if (!line.empty()) return Read::Line;
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return Read::Timeout;
    pollfd fd{brain.fromBrain, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    char buffer[4096];
    const ssize_t n = read(brain.fromBrain, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Read::Closed;
    brain.received.append(buffer, static_cast<size_t>(n));
  }
}

bool StartsWith(const std::string& text, const char* word) {
  return text.compare(0, std::char_traits<char>::length(word), word) == 0;
}

// The brain's answer to a command, passing over its MESSAGE and DEBUG lines. Empty and a reason
// in problem when no answer came.
std::string Answer(Brain& brain, int timeout, std::string& problem) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    std::string line;
    const Read result = ReadLine(brain, until, line);
    if (result == Read::Timeout) {
      problem = "no answer within " + std::to_string(timeout) + " ms";
      return "";
    }
    if (result == Read::Closed) {
      problem = "the brain ended";
      return "";
    }
    if (StartsWith(line, "MESSAGE") || StartsWith(line, "DEBUG")) continue;
    return line;
  }
}

bool ParseMove(const std::string& text, int& x, int& y) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto [atX, errorX] = std::from_chars(begin, begin + comma, x);
  const auto [atY, errorY] = std::from_chars(begin + comma + 1, end, y);
  return errorX == std::errc() && atX == begin + comma && errorY == std::errc() && atY == end;
}

struct Referee {
  int width, height;
  std::vector<int> cells;  // 0 free, else the brain's number
  int& at(int x, int y) { return cells[static_cast<size_t>(y * width + x)]; }
  bool Inside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  // Five or more in a row through the cell.
  bool Five(int x, int y) {
    const int owner = at(x, y);
    constexpr int Dx[4] = {1, 0, 1, 1}, Dy[4] = {0, 1, 1, -1};
    for (int d = 0; d < 4; ++d) {
      int run = 1;
      for (int sign : {-1, 1}) {
        for (int k = 1; Inside(x + sign * k * Dx[d], y + sign * k * Dy[d]) &&
                        at(x + sign * k * Dx[d], y + sign * k * Dy[d]) == owner;
             ++k)
          ++run;
      }
      if (run >= 5) return true;
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  int games = 100, width = 20, height = 20, seed = 1, timeout = 5000;
  bool printMoves = false;
  std::string self = argv[0];
  const size_t slash = self.rfind('/');
  const std::string beside = slash == std::string::npos ? "./" : self.substr(0, slash + 1);
  Brain brains[2];
  brains[0].path = brains[1].path = beside + "pbrain-quintrix";
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc) Usage(name + " needs a value");
    const std::string value = argv[i + 1];
    if (name == "games") {
      games = ParseNumber(name, value, 1, 1000000);
    } else if (name == "width") {
      width = ParseNumber(name, value, 5, 100);
    } else if (name == "height") {
      height = ParseNumber(name, value, 5, 100);
    } else if (name == "seed") {
      seed = ParseNumber(name, value, 0, 1000000);
    } else if (name == "timeout") {
      timeout = ParseNumber(name, value, 1, 3600000);
    } else if (name == "brain1" || name == "brain2") {
      brains[name.back() - '1'].path = value;
    } else if (name == "moves") {
      printMoves = ParseNumber(name, value, 0, 1) == 1;
    } else {
      Usage("unknown setting \"" + name + "\"");
    }
  }

  int wins[2] = {0, 0}, firstWins = 0, secondWins = 0, draws = 0, fouls = 0;
  long moveCount = 0;
  double totalMs = 0, longestMs = 0;
  bool clean = true;
  bool started[2] = {false, false};

  for (int game = 1; game <= games; ++game) {
    const int first = (game - 1) % 2;
    int winner = -1;
    std::string foul;
    int fouler = -1;
    auto fail = [&](int b, const std::string& why) { fouler = b, foul = why, winner = 1 - b; };

    for (int b = 0; b < 2 && fouler < 0; ++b) {
      Brain& brain = brains[b];
      if (brain.pid < 0) StartBrain(brain);
      const std::string start =
          width == height ? "START " + std::to_string(width)
                          : "RECTSTART " + std::to_string(width) + "," + std::to_string(height);
      bool sent = true;
      if (!started[b]) {
        for (const std::string& info :
             {"INFO timeout_turn " + std::to_string(timeout), std::string("INFO timeout_match 0"),
              std::string("INFO max_memory 0"), std::string("INFO game_type 1"),
              std::string("INFO rule 0")}) {
          sent = sent && SendLine(brain, info);
        }
      }
      sent = sent && SendLine(brain, started[b] ? std::string("RESTART") : start);
      sent = sent && SendLine(brain, "INFO quintrix_seed " +
                                         std::to_string((seed + 2 * game + b) % 16777217));
      std::string problem;
      const std::string answer = sent ? Answer(brain, timeout, problem) : "";
      if (!sent) problem = "the brain does not read";
      if (answer != "OK") {
        fail(b, (started[b] ? "RESTART: " : "START: ") +
                    (answer.empty() ? problem : "answered \"" + answer + "\""));
      }
      started[b] = true;
    }

    Referee field{width, height, std::vector<int>(static_cast<size_t>(width * height), 0)};
    int lastX = -1, lastY = -1, mover = first, moves = 0;
    while (fouler < 0 && winner < 0) {
      Brain& brain = brains[mover];
      SendLine(brain, "INFO time_left 2147483647");
      const std::string command =
          lastX < 0 ? std::string("BEGIN")
                    : "TURN " + std::to_string(lastX) + "," + std::to_string(lastY);
      const auto sentAt = Clock::now();
      std::string problem;
      const std::string answer =
          SendLine(brain, command) ? Answer(brain, timeout, problem) : std::string();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count();
      int x = 0, y = 0;
      if (answer.empty()) {
        fail(mover, command + ": " + (problem.empty() ? "the brain does not read" : problem));
      } else if (!ParseMove(answer, x, y)) {
        fail(mover, command + ": answered \"" + answer + "\"");
      } else if (!field.Inside(x, y) || field.at(x, y) != 0) {
        fail(mover, command + ": illegal move " + answer);
      } else {
        ++moves, ++moveCount, totalMs += ms, longestMs = std::max(longestMs, ms);
        field.at(x, y) = mover + 1;
        if (printMoves) std::printf("move %d brain %d %d,%d %.2f ms\n", moves, mover + 1, x, y, ms);
        if (field.Five(x, y)) {
          winner = mover;
        } else if (moves == width * height) {
          break;  // a full board: a draw
        }
        lastX = x, lastY = y, mover = 1 - mover;
      }
    }

    if (winner < 0) {
      ++draws;
    } else {
      ++wins[winner];
      ++(winner == first ? firstWins : secondWins);
    }
    std::printf("game %d first %d winner %d moves %d", game, first + 1, winner + 1, moves);
    if (fouler >= 0) {
      std::printf(" foul %d: %s", fouler + 1, foul.c_str());
      ++fouls, clean = false;
      StopBrain(brains[fouler], 0);
      started[fouler] = false;
    }
    std::printf("\n");
    std::fflush(stdout);
  }

  for (int b = 0; b < 2; ++b) {
    if (brains[b].pid < 0) continue;
    SendLine(brains[b], "END");
    if (!StopBrain(brains[b], 2000)) {
      std::printf("brain %d did not end on END\n", b + 1);
      clean = false;
    }
  }
  std::printf(
      "games %d on %dx%d: wins1 %d wins2 %d draws %d; first player %d, second %d; fouls %d\n",
      games, width, height, wins[0], wins[1], draws, firstWins, secondWins, fouls);
  std::printf("moves %ld, per move %.3f ms on average, %.3f ms at most\n", moveCount,
              moveCount ? totalMs / static_cast<double>(moveCount) : 0.0, longestMs);
  return clean ? 0 : 1;
}
