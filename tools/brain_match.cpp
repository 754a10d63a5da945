// quintrix-brain-match: plays two brain-protocol programs against each other and referees
// them, as a tournament manager does; see the README for the settings and what they do.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "match.h"
#include "platform/host/files.h"
#include "tool_arguments.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* Usage =
    "[games N] [width W] [height H] [rule 0|1|4] [openings FILE] [seed S] [timeout MS]"
    " [hang MS] [match MS] [memory BYTES] [brain1 PATH] [brain2 PATH] [info1 \"KEY VALUE;...\"]"
    " [info2 ...] [sgf FILE] [psq FOLDER] [moves 1]";

// A brain that loads its tables may take this long beyond the turn time to answer ABOUT, START
// and RESTART.
constexpr int StartAllowance = 10000;

struct Brain {
  std::string path, name, extraInfo;
  pid_t pid = -1;
  int toBrain = -1, fromBrain = -1;
  std::string received;
  // Ours (by ABOUT's name) take our own INFO keys; START or RESTART was answered.
  bool ours = false, started = false;
  // INFO lines sent that a brain of another maker may still answer (ERROR, UNKNOWN): those
  // answers are passed over until the next real one.
  int infoPending = 0;
  long moves = 0, late = 0;
  double totalMs = 0, longestMs = 0;
};

bool StartBrain(Brain& brain) {
  int in[2], out[2];
  if (pipe(in) != 0) return false;
  if (pipe(out) != 0) return close(in[0]), close(in[1]), false;
  const pid_t pid = fork();
  if (pid < 0) return false;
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
  brain.started = false, brain.ours = false, brain.infoPending = 0;
  return true;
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
  brain.started = false;
  return ended;
}

bool SendLine(Brain& brain, const std::string& line) {
  const std::string bytes = line + "\r\n";  // managers end their lines with CR LF
  if (!brain.ours && line.rfind("INFO ", 0) == 0) ++brain.infoPending;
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

// The brain's next line that is not empty. A line ends at LF; a CR before it is dropped, and a
// CR anywhere else is part of the line.
Read ReadLine(Brain& brain, Clock::time_point until, std::string& line) {
  for (;;) {
    const size_t end = brain.received.find('\n');
    if (end != std::string::npos) {
      line = brain.received.substr(0, end);
      brain.received.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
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

// The line's first word is this one.
bool Says(const std::string& line, const std::string& word) {
  return line.compare(0, word.size(), word) == 0 &&
         (line.size() == word.size() || line[word.size()] == ' ');
}

// The brain's answer to a command, passing over what is no answer: MESSAGE and DEBUG lines, and
// a foreign brain's answers to INFO. Empty, and the reason in problem, when none came in time.
std::string Answer(Brain& brain, Clock::time_point until, bool move, std::string& problem) {
  std::string passedOver;
  for (;;) {
    std::string line;
    const Read result = ReadLine(brain, until, line);
    if (result != Read::Line) {
      problem = result == Read::Closed ? "the brain ended" : "no answer in time";
      if (!passedOver.empty()) problem += " (after \"" + passedOver + "\")";
      return "";
    }
    if (Says(line, "MESSAGE") || Says(line, "DEBUG")) continue;
    if (brain.infoPending > 0 &&
        (Says(line, "ERROR") || Says(line, "UNKNOWN") || (move && line == "OK"))) {
      --brain.infoPending;
      passedOver = line;
      continue;
    }
    brain.infoPending = 0;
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

// The name="..." of an ABOUT answer; empty when there is none.
std::string AboutName(const std::string& about) {
  const size_t at = about.find("name=\"");
  if (at == std::string::npos) return "";
  const size_t end = about.find('"', at + 6);
  return end == std::string::npos ? "" : about.substr(at + 6, end - at - 6);
}

std::string CellText(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}

// The settings every game begins with.
struct MatchSettings {
  int width, height, rule, timeout, hang, match, memory;
};

// Makes the brain ready for a new game: started, introduced, the board set up, its INFO sent.
// Returns the reason when it failed.
std::string PrepareBrain(Brain& brain, const MatchSettings& m, int seed) {
  const auto startUntil = [&m]() {
    return Clock::now() + std::chrono::milliseconds(m.timeout + m.hang + StartAllowance);
  };
  std::string problem, answer;
  if (brain.pid >= 0 && brain.started) {
    // A brain that does not know RESTART is started afresh, as managers do.
    if (SendLine(brain, "RESTART") && Answer(brain, startUntil(), false, problem) == "OK") {
      problem.clear();
    } else {
      StopBrain(brain, 0);
    }
  }
  if (brain.pid < 0 || !brain.started) {
    if (brain.pid < 0 && !StartBrain(brain)) return "cannot be started";
    if (!SendLine(brain, "ABOUT")) return "ABOUT: the brain does not read";
    answer = Answer(brain, startUntil(), false, problem);
    if (answer.empty()) return "ABOUT: " + problem;
    brain.name = AboutName(answer);
    brain.ours = brain.name.rfind("QUINTRIX", 0) == 0;
    const std::string start = m.width == m.height ? "START " + std::to_string(m.width)
                                                  : "RECTSTART " + CellText(m.width, m.height);
    if (!SendLine(brain, start)) return "START: the brain does not read";
    answer = Answer(brain, startUntil(), false, problem);
    if (answer != "OK") {
      return "START: " + (answer.empty() ? problem : "answered \"" + answer + "\"");
    }
    brain.started = true;
  }
  std::vector<std::string> info = {
      "timeout_turn " + std::to_string(m.timeout), "timeout_match " + std::to_string(m.match),
      "max_memory " + std::to_string(m.memory), "game_type 1", "rule " + std::to_string(m.rule)};
  if (brain.ours) info.push_back("quintrix_seed " + std::to_string(seed % 16777217));
  for (size_t at = 0; at < brain.extraInfo.size();) {
    const size_t end = std::min(brain.extraInfo.find(';', at), brain.extraInfo.size());
    if (end > at) info.push_back(brain.extraInfo.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string& line : info) {
    if (!SendLine(brain, "INFO " + line)) return "INFO: the brain does not read";
  }
  return "";
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteFileAtomic(path, Bytes(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  ToolArguments arguments("quintrix-brain-match", Usage, argc, argv);
  MatchSettings m{};
  m.width = arguments.Number("width", 20, 5, 52);
  m.height = arguments.Number("height", 20, 5, 52);
  m.rule = arguments.Number("rule", FreestyleRule, 0, RenjuRule);
  if (m.rule != FreestyleRule && m.rule != ExactFiveRule && m.rule != RenjuRule) {
    arguments.Fail("rule is 0 (five or more), 1 (exactly five) or 4 (renju), not " +
                   std::to_string(m.rule));
  }
  m.timeout = arguments.Number("timeout", 5000, 1, 3600000);
  m.hang = arguments.Number("hang", 1000, 0, 3600000);
  m.match = arguments.Number("match", 0, 0, 2000000000);
  m.memory = arguments.Number("memory", 0, 0, 2000000000);
  const int seed = arguments.Number("seed", 1, 0, 1000000);
  const bool printMoves = arguments.Number("moves", 0, 0, 1) == 1;
  const std::string self = argv[0];
  const size_t slash = self.rfind('/');
  const std::string beside = slash == std::string::npos ? "./" : self.substr(0, slash + 1);
  Brain brains[2];
  for (int b = 0; b < 2; ++b) {
    const std::string n = std::to_string(b + 1);
    brains[b].path = arguments.Text("brain" + n, beside + "pbrain-quintrix");
    brains[b].extraInfo = arguments.Text("info" + n, "");
  }
  const std::string openingsPath = arguments.Text("openings", "");
  const std::string sgfPath = arguments.Text("sgf", "");
  const std::string psqFolder = arguments.Text("psq", "");
  std::vector<std::vector<std::pair<int, int>>> openings;
  if (!openingsPath.empty()) {
    const auto bytes = ReadFileBytes(openingsPath, 16 << 20);
    std::string problem;
    if (!bytes) arguments.Fail("cannot read the openings " + openingsPath);
    if (!ParseOpenings(std::string(bytes->begin(), bytes->end()), openings, problem)) {
      arguments.Fail("the openings " + openingsPath + ", " + problem);
    }
    // Every opening must fit the board and leave a game to play.
    for (size_t i = 0; i < openings.size(); ++i) {
      Referee board(m.width, m.height, m.rule);
      for (size_t s = 0; s < openings[i].size(); ++s) {
        const int x = m.width / 2 + openings[i][s].first, y = m.height / 2 + openings[i][s].second;
        std::string forbidden;
        if (!board.Inside(x, y) || board.At(x, y) != 0 ||
            board.Place(x, y, static_cast<int>(s % 2) + 1, forbidden) || !forbidden.empty()) {
          arguments.Fail("opening " + std::to_string(i + 1) + " of " + openingsPath +
                         " cannot be played on this board: its stone " + std::to_string(s + 1));
        }
      }
    }
  }
  struct stat folder {};
  if (!psqFolder.empty() && (stat(psqFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))) {
    arguments.Fail("psq takes a folder, and " + psqFolder + " is none");
  }
  // Each opening is played twice, the colours swapped.
  const int games = arguments.Number(
      "games", openings.empty() ? 100 : 2 * static_cast<int>(openings.size()), 1, 1000000);
  arguments.RefuseUnknown();

  int wins[2] = {0, 0}, blackWins = 0, whiteWins = 0, draws = 0, fouls = 0, onTime = 0,
      forbiddenMoves = 0;
  bool clean = true;
  std::string sgf;

  for (int game = 1; game <= games; ++game) {
    const int black = (game - 1) % 2;  // the brains take turns to begin
    const int colour[2] = {black == 0 ? 1 : 2, black == 0 ? 2 : 1};
    int winner = -1, fouler = -1;  // brains
    std::string foul, forbidden;
    auto fail = [&](int b, const std::string& why) { fouler = b, foul = why, winner = 1 - b; };

    for (int b = black, n = 0; n < 2 && fouler < 0; b = 1 - b, ++n) {
      const std::string problem = PrepareBrain(brains[b], m, seed + 2 * game + b);
      if (problem == "cannot be started") arguments.Fail("cannot start " + brains[b].path);
      if (!problem.empty()) fail(b, problem);
    }

    Referee field(m.width, m.height, m.rule);
    GameRecord record;
    record.width = m.width, record.height = m.height, record.rule = m.rule;
    for (int c = 1; c <= 2; ++c) {
      const Brain& brain = brains[c == 1 ? black : 1 - black];
      (c == 1 ? record.black : record.white) =
          brain.name.empty() ? BaseName(brain.path) : brain.name;
    }
    const int opening = openings.empty() ? -1 : (game - 1) / 2 % static_cast<int>(openings.size());
    if (opening >= 0) {
      for (const auto& [dx, dy] : openings[static_cast<size_t>(opening)]) {
        const int x = m.width / 2 + dx, y = m.height / 2 + dy;
        std::string unused;
        field.Place(x, y, field.Stones() % 2 + 1, unused);
        record.moves.push_back({x, y, 0});
      }
    }
    bool knows[2] = {false, false};  // the brain was given the position
    double used[2] = {0, 0};
    int lastX = -1, lastY = -1;
    while (fouler < 0 && winner < 0 && !field.Full()) {
      const int player = field.Stones() % 2 + 1;
      const int mover = player == 1 ? black : 1 - black;
      Brain& brain = brains[mover];
      int turn = m.timeout;
      if (m.match > 0) turn = std::max(0, std::min(turn, m.match - static_cast<int>(used[mover])));
      bool sent = SendLine(
          brain,
          "INFO time_left " +
              std::to_string(m.match > 0 ? m.match - static_cast<int>(used[mover]) : 2147483647));
      std::string command;
      if (knows[mover]) {
        command = "TURN " + CellText(lastX, lastY);
        sent = sent && SendLine(brain, command);
      } else if (field.Stones() == 0) {
        command = "BEGIN";
        sent = sent && SendLine(brain, command);
      } else {
        command = "BOARD";
        sent = sent && SendLine(brain, command);
        for (const GameRecord::Move& stone : record.moves) {
          const int own = field.At(stone.x, stone.y) == player ? 1 : 2;
          sent = sent && SendLine(brain, CellText(stone.x, stone.y) + "," + std::to_string(own));
        }
        sent = sent && SendLine(brain, "DONE");
      }
      const auto sentAt = Clock::now();
      std::string problem;
      const std::string answer =
          sent ? Answer(brain, sentAt + std::chrono::milliseconds(turn + m.hang), true, problem)
               : std::string();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count();
      int x = 0, y = 0;
      if (!sent) {
        fail(mover, command + ": the brain does not read");
      } else if (answer.empty()) {
        if (problem.rfind("no answer in time", 0) == 0) {
          ++onTime;
          problem = "lost on time: no answer within " + std::to_string(turn + m.hang) + " ms" +
                    problem.substr(17);
        }
        fail(mover, command + ": " + problem);
      } else if (!ParseMove(answer, x, y)) {
        fail(mover, command + ": answered \"" + answer + "\"");
      } else if (!field.Inside(x, y) || field.At(x, y) != 0) {
        fail(mover, command + ": illegal move " + answer);
      } else {
        knows[mover] = true;
        used[mover] += ms;
        ++brain.moves, brain.totalMs += ms, brain.longestMs = std::max(brain.longestMs, ms);
        if (ms > turn) ++brain.late;
        record.moves.push_back({x, y, static_cast<int>(ms + 0.5)});
        if (printMoves) {
          std::printf("move %d brain %d %d,%d %.2f ms\n", field.Stones() + 1, mover + 1, x, y, ms);
        }
        if (field.Place(x, y, player, forbidden)) {
          winner = mover;
        } else if (!forbidden.empty()) {
          winner = 1 - mover;
          fouler = -2;  // not a foul of the protocol: a move the rule forbids Black
          foul = forbidden + " at " + CellText(x, y);
          ++forbiddenMoves;
        }
        lastX = x, lastY = y;
      }
    }

    if (winner < 0) {
      ++draws;
    } else {
      ++wins[winner];
      ++(winner == black ? blackWins : whiteWins);
    }
    std::printf("game %d first %d winner %d moves %d", game, black + 1, winner + 1, field.Stones());
    if (opening >= 0) std::printf(" opening %d", opening + 1);
    if (fouler == -2) {
      std::printf(" forbidden %d: %s", black + 1, foul.c_str());
      record.reason = "forbidden: " + foul;
    } else if (fouler >= 0) {
      std::printf(" foul %d: %s", fouler + 1, foul.c_str());
      record.reason = "foul of " + std::string(fouler == black ? "Black" : "White") + ": " + foul;
      ++fouls, clean = false;
      StopBrain(brains[fouler], 0);
    }
    std::printf("\n");
    std::fflush(stdout);
    record.winner = winner < 0 ? 0 : colour[winner];
    if (!sgfPath.empty()) {
      sgf += GameSgf(record);
      clean = WriteText(sgfPath, sgf) && clean;
    }
    if (!psqFolder.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/game-%04d.psq", game);
      clean = WriteText(psqFolder + name, GamePsq(record)) && clean;
    }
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
      "games %d on %dx%d, rule %d: wins1 %d wins2 %d draws %d; first player %d, second %d; fouls "
      "%d (on time %d), forbidden moves %d\n",
      games, m.width, m.height, m.rule, wins[0], wins[1], draws, blackWins, whiteWins, fouls,
      onTime, forbiddenMoves);
  for (int b = 0; b < 2; ++b) {
    const Brain& brain = brains[b];
    std::printf("brain %d %s: moves %ld, per move %.3f ms on average, %.3f ms at most, %ld late\n",
                b + 1, brain.name.empty() ? BaseName(brain.path).c_str() : brain.name.c_str(),
                brain.moves, brain.moves ? brain.totalMs / static_cast<double>(brain.moves) : 0.0,
                brain.longestMs, brain.late);
  }
  const EloEstimate elo = EstimateElo(wins[0], draws, wins[1]);
  std::printf("score brain 1 %.1f of %d (%.1f %%), Elo difference %s (95 %% interval %s to %s)\n",
              wins[0] + 0.5 * draws, games, 100 * elo.score, EloText(elo.elo).c_str(),
              EloText(elo.low).c_str(), EloText(elo.high).c_str());
  return clean ? 0 : 1;
}
