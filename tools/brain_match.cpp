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
    " [info2 ...] [sgf FILE] [psq FOLDER] [jobs N] [moves 1]";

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

enum class Read { Line, Timeout, Closed, TooLong };

// No answer of the protocol comes near this; a brain that sends more without a line end is
// refused before it fills the runner's memory.
constexpr size_t LongestLine = 1 << 20;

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
    if (brain.received.size() > LongestLine) return Read::TooLong;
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
      problem = result == Read::Closed    ? "the brain ended"
                : result == Read::TooLong ? "a line longer than 1 MiB"
                                          : "no answer in time";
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

// What the command line asked for.
struct Match {
  MatchSettings m;
  std::string paths[2], extraInfo[2];
  std::vector<std::vector<std::pair<int, int>>> openings;
  int games, seed, jobs;
  bool printMoves;
  std::string psqFolder;
};

// What a part of the match added up to; the parts are summed.
struct Tally {
  int wins[2] = {0, 0}, blackWins = 0, whiteWins = 0, draws = 0, fouls = 0, onTime = 0,
      forbidden = 0;
  long moves[2] = {0, 0}, late[2] = {0, 0};
  double totalMs[2] = {0, 0}, longestMs[2] = {0, 0};
  bool clean = true;

  std::string Line() const {
    char line[512];
    std::snprintf(
        line, sizeof line, "T %d %d %d %d %d %d %d %d %ld %ld %ld %ld %.17g %.17g %.17g %.17g %d",
        wins[0], wins[1], blackWins, whiteWins, draws, fouls, onTime, forbidden, moves[0], moves[1],
        late[0], late[1], totalMs[0], totalMs[1], longestMs[0], longestMs[1], clean ? 1 : 0);
    return line;
  }
  void Add(const std::string& line) {
    Tally t;
    int isClean = 1;
    if (std::sscanf(line.c_str(), "T %d %d %d %d %d %d %d %d %ld %ld %ld %ld %lg %lg %lg %lg %d",
                    &t.wins[0], &t.wins[1], &t.blackWins, &t.whiteWins, &t.draws, &t.fouls,
                    &t.onTime, &t.forbidden, &t.moves[0], &t.moves[1], &t.late[0], &t.late[1],
                    &t.totalMs[0], &t.totalMs[1], &t.longestMs[0], &t.longestMs[1],
                    &isClean) != 17) {
      clean = false;
      return;
    }
    for (int b = 0; b < 2; ++b) {
      wins[b] += t.wins[b], moves[b] += t.moves[b], late[b] += t.late[b];
      totalMs[b] += t.totalMs[b], longestMs[b] = std::max(longestMs[b], t.longestMs[b]);
    }
    blackWins += t.blackWins, whiteWins += t.whiteWins, draws += t.draws, fouls += t.fouls;
    onTime += t.onTime, forbidden += t.forbidden;
    clean = clean && isClean == 1;
  }
};

// The worker's report to the runner, a line each: "L<game> text" a line to print for the game,
// "S<game> sgf" its SGF record, "E<game>" its end, "A<brain> name" a brain's name, "N text" a
// line for the end, and last its Tally.
void Report(int out, const std::string& line) {
  const std::string bytes = line + "\n";
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(out, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);  // the runner has gone
    done += static_cast<size_t>(n);
  }
}

// Plays this worker's games: the pairs of games (an opening and its swap) job, job + jobs, ...
// Returns the exit status: 2 when a brain cannot be started.
int PlayGames(const Match& match, int job, int out) {
  const MatchSettings& m = match.m;
  Brain brains[2];
  Tally tally;
  for (int b = 0; b < 2; ++b)
    brains[b].path = match.paths[b], brains[b].extraInfo = match.extraInfo[b];
  const std::string bad = "cannot be started";
  for (int game = 1 + 2 * job; game <= match.games;
       game += (game % 2 == 1 ? 1 : 2 * match.jobs - 1)) {
    const std::string tag = std::to_string(game);
    const int black = (game - 1) % 2;  // the brains take turns to begin
    const int colour[2] = {black == 0 ? 1 : 2, black == 0 ? 2 : 1};
    int winner = -1, fouler = -1;  // brains
    std::string foul, forbidden;
    auto fail = [&](int b, const std::string& why) { fouler = b, foul = why, winner = 1 - b; };

    for (int b = black, n = 0; n < 2 && fouler < 0; b = 1 - b, ++n) {
      const std::string problem = PrepareBrain(brains[b], m, match.seed + 2 * game + b);
      if (problem == bad) {
        std::fprintf(stderr, "quintrix-brain-match: cannot start %s\n", brains[b].path.c_str());
        return 2;
      }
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
    const int opening =
        match.openings.empty() ? -1 : (game - 1) / 2 % static_cast<int>(match.openings.size());
    if (opening >= 0) {
      for (const auto& [dx, dy] : match.openings[static_cast<size_t>(opening)]) {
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
      const int left = m.match - static_cast<int>(used[mover]);
      const int turn = m.match > 0 ? std::max(0, std::min(m.timeout, left)) : m.timeout;
      bool sent =
          SendLine(brain, "INFO time_left " + std::to_string(m.match > 0 ? left : 2147483647));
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
        const std::string late = "no answer in time";
        if (problem.rfind(late, 0) == 0) {
          ++tally.onTime;
          problem = "lost on time: no answer within " + std::to_string(turn + m.hang) + " ms" +
                    problem.substr(late.size());
        }
        fail(mover, command + ": " + problem);
      } else if (!ParseMove(answer, x, y)) {
        fail(mover, command + ": answered \"" + answer + "\"");
      } else if (!field.Inside(x, y) || field.At(x, y) != 0) {
        fail(mover, command + ": illegal move " + answer);
      } else {
        knows[mover] = true;
        used[mover] += ms;
        ++tally.moves[mover], tally.totalMs[mover] += ms;
        tally.longestMs[mover] = std::max(tally.longestMs[mover], ms);
        if (ms > turn) ++tally.late[mover];
        record.moves.push_back({x, y, static_cast<int>(ms + 0.5)});
        if (match.printMoves) {
          char line[96];
          std::snprintf(line, sizeof line, "move %d brain %d %d,%d %.2f ms", field.Stones() + 1,
                        mover + 1, x, y, ms);
          Report(out, "L" + tag + " " + line);
        }
        if (field.Place(x, y, player, forbidden)) {
          winner = mover;
        } else if (!forbidden.empty()) {
          winner = 1 - mover;
          fouler = -2;  // not a foul of the protocol: a move the rule forbids Black
          foul = forbidden + " at " + CellText(x, y);
          ++tally.forbidden;
        }
        lastX = x, lastY = y;
      }
    }

    if (winner < 0) {
      ++tally.draws;
    } else {
      ++tally.wins[winner];
      ++(winner == black ? tally.blackWins : tally.whiteWins);
    }
    std::string line = "game " + tag + " first " + std::to_string(black + 1) + " winner " +
                       std::to_string(winner + 1) + " moves " + std::to_string(field.Stones());
    if (opening >= 0) line += " opening " + std::to_string(opening + 1);
    if (fouler == -2) {
      line += " forbidden " + std::to_string(black + 1) + ": " + foul;
      record.reason = "forbidden: " + foul;
    } else if (fouler >= 0) {
      line += " foul " + std::to_string(fouler + 1) + ": " + foul;
      record.reason = "foul of " + std::string(fouler == black ? "Black" : "White") + ": " + foul;
      ++tally.fouls, tally.clean = false;
      StopBrain(brains[fouler], 0);
    }
    Report(out, "L" + tag + " " + line);
    record.winner = winner < 0 ? 0 : colour[winner];
    std::string sgf = GameSgf(record);
    sgf.pop_back();  // its line end
    Report(out, "S" + tag + " " + sgf);
    if (!match.psqFolder.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/game-%04d.psq", game);
      tally.clean = WriteText(match.psqFolder + name, GamePsq(record)) && tally.clean;
    }
    Report(out, "E" + tag);
  }

  for (int b = 0; b < 2; ++b) {
    if (!brains[b].name.empty()) Report(out, "A" + std::to_string(b + 1) + " " + brains[b].name);
    if (brains[b].pid < 0) continue;
    SendLine(brains[b], "END");
    if (!StopBrain(brains[b], 2000)) {
      Report(out, "N brain " + std::to_string(b + 1) + " did not end on END");
      tally.clean = false;
    }
  }
  Report(out, tally.Line());
  return 0;
}

// One game's lines and record, kept until the games before it are printed.
struct GameOutput {
  std::vector<std::string> lines;
  std::string sgf;
  bool done = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  ToolArguments arguments("quintrix-brain-match", Usage, argc, argv);
  Match match{};
  MatchSettings& m = match.m;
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
  match.seed = arguments.Number("seed", 1, 0, 1000000);
  match.jobs = arguments.Number("jobs", 1, 1, 64);
  match.printMoves = arguments.Number("moves", 0, 0, 1) == 1;
  const std::string self = argv[0];
  const size_t slash = self.rfind('/');
  const std::string beside = slash == std::string::npos ? "./" : self.substr(0, slash + 1);
  for (int b = 0; b < 2; ++b) {
    const std::string n = std::to_string(b + 1);
    match.paths[b] = arguments.Text("brain" + n, beside + "pbrain-quintrix");
    match.extraInfo[b] = arguments.Text("info" + n, "");
  }
  const std::string openingsPath = arguments.Text("openings", "");
  const std::string sgfPath = arguments.Text("sgf", "");
  match.psqFolder = arguments.Text("psq", "");
  auto& openings = match.openings;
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
  if (!match.psqFolder.empty() &&
      (stat(match.psqFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))) {
    arguments.Fail("psq takes a folder, and " + match.psqFolder + " is none");
  }
  // Each opening is played twice, the colours swapped.
  match.games = arguments.Number(
      "games", openings.empty() ? 100 : 2 * static_cast<int>(openings.size()), 1, 1000000);
  arguments.RefuseUnknown();
  match.jobs = std::min(match.jobs, (match.games + 1) / 2);

  // Each worker plays its own pairs of games with brains of its own; the runner prints their
  // games in order and sums them up.
  std::vector<pid_t> workers;
  std::vector<pollfd> reports;
  std::vector<std::string> pending;
  for (int job = 0; job < match.jobs; ++job) {
    int report[2];
    if (pipe(report) != 0) arguments.Fail("no pipe for a worker");
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) arguments.Fail("cannot start a worker");
    if (pid == 0) {
      close(report[0]);
      for (const pollfd& other : reports) close(other.fd);
      _exit(PlayGames(match, job, report[1]));
    }
    close(report[1]);
    workers.push_back(pid);
    reports.push_back({report[0], POLLIN, 0});
    pending.emplace_back();
  }

  std::vector<GameOutput> games(static_cast<size_t>(match.games) + 1);
  std::vector<std::string> notes;
  std::string names[2], sgf;
  Tally tally;
  int tallies = 0, printed = 0;
  bool clean = true;
  auto take = [&](const std::string& line) {
    const char kind = line.empty() ? ' ' : line[0];
    if (kind == 'T') {
      tally.Add(line), ++tallies;
      return;
    }
    if (kind == 'N' || kind == 'A') {
      if (kind == 'N') notes.push_back(line.substr(2));
      if (kind == 'A' && line.size() > 3) names[line[1] == '2' ? 1 : 0] = line.substr(3);
      return;
    }
    int game = 0;
    const auto [at, error] = std::from_chars(line.data() + 1, line.data() + line.size(), game);
    if (error != std::errc() || game < 1 || game > match.games) return;
    GameOutput& output = games[static_cast<size_t>(game)];
    const std::string text = at < line.data() + line.size() ? std::string(at + 1) : "";
    if (kind == 'L') output.lines.push_back(text);
    if (kind == 'S') output.sgf = text + "\n";
    if (kind == 'E') output.done = true;
    while (printed < match.games && games[static_cast<size_t>(printed) + 1].done) {
      GameOutput& next = games[static_cast<size_t>(++printed)];
      for (const std::string& l : next.lines) std::printf("%s\n", l.c_str());
      std::fflush(stdout);
      sgf += next.sgf;
      if (!sgfPath.empty()) clean = WriteText(sgfPath, sgf) && clean;
      next = GameOutput{};
    }
  };
  for (size_t open = reports.size(); open > 0;) {
    if (poll(reports.data(), reports.size(), -1) < 0 && errno != EINTR) break;
    for (size_t j = 0; j < reports.size(); ++j) {
      if (reports[j].fd < 0 || reports[j].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(reports[j].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(reports[j].fd);
        reports[j].fd = -1;
        --open;
        continue;
      }
      pending[j].append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending[j].find('\n')) != std::string::npos;) {
        take(pending[j].substr(0, end));
        pending[j].erase(0, end + 1);
      }
    }
  }
  int status = 0;
  for (const pid_t worker : workers) {
    int ended = 0;
    waitpid(worker, &ended, 0);
    if (!WIFEXITED(ended) || WEXITSTATUS(ended) != 0) {
      status = WIFEXITED(ended) && WEXITSTATUS(ended) == 2 ? 2 : std::max(status, 1);
    }
  }
  if (status == 2) return 2;
  for (const std::string& note : notes) std::printf("%s\n", note.c_str());
  clean = clean && status == 0 && tallies == match.jobs && tally.clean;
  std::printf(
      "games %d on %dx%d, rule %d: wins1 %d wins2 %d draws %d; first player %d, second %d; fouls "
      "%d (on time %d), forbidden moves %d\n",
      match.games, m.width, m.height, m.rule, tally.wins[0], tally.wins[1], tally.draws,
      tally.blackWins, tally.whiteWins, tally.fouls, tally.onTime, tally.forbidden);
  for (int b = 0; b < 2; ++b) {
    const std::string name = names[b].empty() ? BaseName(match.paths[b]) : names[b];
    std::printf("brain %d %s: moves %ld, per move %.3f ms on average, %.3f ms at most, %ld late\n",
                b + 1, name.c_str(), tally.moves[b],
                tally.moves[b] ? tally.totalMs[b] / static_cast<double>(tally.moves[b]) : 0.0,
                tally.longestMs[b], tally.late[b]);
  }
  const EloEstimate elo = EstimateElo(tally.wins[0], tally.draws, tally.wins[1]);
  std::printf("score brain 1 %.1f of %d (%.1f %%), Elo difference %s (95 %% interval %s to %s)\n",
              tally.wins[0] + 0.5 * tally.draws, match.games, 100 * elo.score,
              EloText(elo.elo).c_str(), EloText(elo.low).c_str(), EloText(elo.high).c_str());
  return clean ? 0 : 1;
}
