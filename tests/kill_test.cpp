// The game killed outright (SIGKILL) at random moments around the writing of its files, in play,
// on the way out through the exit, the close and a terminating signal: every file is afterwards
// a complete version of itself, the next start leaves no temporary file behind, never shows a
// stone as the other player's, and finds a game kept on disk wherever it was killed.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/files.h"
#include "support/game.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* Written[] = {"OPTIONS.QDX", "STATS.QDX", "MOVELIST.QDX"};

// From the music question to the main loop, then a move (the computer answers it).
constexpr const char* Boot = "wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 0.5\nclick 204 164\n";
constexpr const char* ToExit = "wait 0.3\nmove 40 2\nwait 0.2\nclick 40 42\nwait 0.5\n";
constexpr const char* Farewell = "wait 1.5\nclick 10 10\nwait 1\n";

struct Path {
  const char* what;
  std::string script;
  bool terminate = false;      // SIGTERM once the first move is written
  bool keepsGame = false;      // the old game is on disk at every moment of the run
  bool computerOpens = false;  // no old game: the computer opens a new one, after a loss
};
const Path Paths[] = {
    {"exit, game kept", std::string(Boot) + ToExit + "click 130 110\n" + Farewell, false, true},
    {"exit, game abandoned", std::string(Boot) + ToExit + "click 190 110\n" + Farewell},
    {"close in mid-game", std::string(Boot) + "wait 0.3\nclose\nwait 1\n", false, true},
    // The player's five on (14, 5), closed while it is highlighted.
    {"close on a five",
     "wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 0.5\nclick 144 54\nwait 1\n"
     "close\nwait 1\n"},
    // The same five played out, and NO at "Play again?".
    {"exit after a five",
     "wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 0.5\nclick 144 54\nwait 4\nclick 190 110\n" +
         std::string(Farewell)},
    // Nothing happens after the move but the signal, which comes at a moment of its own.
    {"SIGTERM after a move", std::string(Boot) + "wait 100000\n", true, true},
    // The computer opens (player 2 to move, no moves), the player answers twice, far from its
    // stones, and keeps the game: its odd moves are the computer's.
    {"computer opened, exit, game kept",
     "wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 0.5\nclick 34 154\nwait 0.5\n"
     "click 284 24\n" +
         std::string(ToExit) + "click 130 110\n" + Farewell,
     false, false, true},
};
// The next start: on to the board, then closed, which writes the game as it was restored.
constexpr const char* NextStartToTheBoard =
    "wait 0.5\nkey 2\nwait 4\nclick 160 100\nwait 0.5\nclose\nwait 1\n";

const std::vector<std::array<int, 2>> OldMoves = {{10, 5}, {10, 12}, {11, 5}, {12, 12},
                                                  {12, 5}, {14, 12}, {13, 5}, {16, 12}};

// The files of a game in progress: player 1 with an open four on row 5 and to move. Or, for a
// path the computer opens, those after a lost game answered with NO: no moves, player 2 to move.
void WriteOldFiles(const std::string& dir, bool computerOpens) {
  // The default options but for the game (8 moves, player 1 to move) and a grid style of 9,
  // which the game puts right: every path's new options differ from the old ones.
  Bytes options = {12, 0, 'X', 9, 0, 'O'};
  for (const int16_t field : {1, 1, 1, 1, 1, 1, 1, 0, 2, 100, 1, 9, 1, 8})
    PutInt16(options, options.size(), field);
  if (computerOpens) {
    PutInt16(options, 30, 2);
    PutInt16(options, 32, 0);
  } else {
    ASSERT_TRUE(WriteFileAtomic(dir + "MOVELIST.QDX", SavedGameBytes(OldMoves)));
  }
  Bytes stats;
  for (const int16_t field : {2, 3, 2, -3, -1, 20, 30, 4}) PutInt16(stats, stats.size(), field);
  ASSERT_TRUE(WriteFileAtomic(dir + "OPTIONS.QDX", options));
  ASSERT_TRUE(WriteFileAtomic(dir + "STATS.QDX", stats));
}

// The moves of a move list, up to the first empty entry.
std::vector<std::array<int, 2>> MovesIn(const Bytes& list) {
  std::vector<std::array<int, 2>> moves;
  for (size_t at = 0; at + 4 <= list.size() && GetInt16(list, at) != 0; at += 4)
    moves.push_back({GetInt16(list, at), GetInt16(list, at + 2)});
  return moves;
}

// A complete version of a file the game writes with every move: the options with the final
// settings and any game, a full move list of the old moves and more, nothing after them.
bool Complete(const std::string& name, const Bytes& file, const Bytes& finalOptions,
              const std::vector<std::array<int, 2>>& oldMoves) {
  if (name == "OPTIONS.QDX")
    return file.size() == 34 && finalOptions.size() == 34 &&
           std::equal(file.begin(), file.begin() + 30, finalOptions.begin());
  if (name != "MOVELIST.QDX" || file.size() != 2160) return false;
  const auto moves = MovesIn(file);
  return moves.size() >= oldMoves.size() &&
         std::equal(oldMoves.begin(), oldMoves.end(), moves.begin()) &&
         SavedGameBytes(moves) == file;
}

using Files = std::vector<std::optional<Bytes>>;  // the three files in the order of Written

Files Snapshot(const std::string& dir) {
  Files files;
  for (const char* name : Written) files.push_back(ReadFileBytes(dir + name));
  return files;
}

int Temporaries(const std::string& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().extension() == ".tmp";
  return n;
}

// A folder of its own for one run: the data files the game reads and the old files.
std::string PrepareRun(const std::string& base, int run, const std::string& script,
                       bool computerOpens) {
  const std::string dir = base + std::to_string(run) + "/";
  fs::create_directories(dir);
  for (const char* name :
       {"QUINTRIX.FNT", "MENUBAR1.QDX", "MENUBAR2.QDX", "LOGO.QDX", "THANKS.QDX"})
    fs::copy_file(GameFile(name), dir + name);
  WriteOldFiles(dir, computerOpens);
  EXPECT_TRUE(WriteFileAtomic(dir + "script", Bytes(script.begin(), script.end())));
  return dir;
}

// The runner in the folder, its output thrown away.
pid_t Start(const std::string& dir) {
  return StartRunner(dir, "script", "/dev/null");
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The events in the runner's folder, one at a time.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& dir) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd, dir.c_str(), IN_CREATE | IN_DELETE);
  }
  ~FolderWatch() { close(fd); }
  // Waits for an event the test asks for; false when the runner ended first (it is left for
  // Wait to collect) or nothing came in time.
  template <typename Wanted>
  bool Next(pid_t pid, Wanted wanted) {
    for (int tries = 0; tries < 4000; ++tries) {
      while (!pending.empty()) {
        const auto [mask, name] = pending.front();
        pending.pop_front();
        if (wanted(mask, name)) return true;
      }
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5) > 0) Read();
      siginfo_t info{};
      if (pending.empty() && waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid)
        return false;
    }
    return false;
  }
  // How many of the events so far are wanted (after the runner has ended).
  template <typename Wanted>
  int Count(Wanted wanted) {
    Read();
    int n = 0;
    for (const auto& [mask, name] : pending) n += wanted(mask, name);
    return n;
  }

 private:
  void Read() {
    alignas(inotify_event) char buffer[16384];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0) pending.emplace_back(e->mask, std::string(e->name));
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
  }
  int fd;
  std::deque<std::pair<uint32_t, std::string>> pending;
};

bool TemporaryMade(uint32_t mask, const std::string& name) {
  return (mask & IN_CREATE) != 0 && fs::path(name).extension() == ".tmp";
}
// A move's write begins with the options that count it.
bool MoveWritten(uint32_t mask, const std::string& name) {
  return TemporaryMade(mask, name) && name.rfind(".OPTIONS.QDX.", 0) == 0;
}

// A path's run begins: the runner started, and for a signal path signalled once the first
// move is being written.
pid_t Begin(const Path& path, const std::string& dir, FolderWatch& watch) {
  const pid_t pid = Start(dir);
  if (path.terminate && watch.Next(pid, MoveWritten)) kill(pid, SIGTERM);
  return pid;
}

// How a path's run goes when it is left alone: the time from its beginning to its end, the
// number of temporaries its writes make, and the files it leaves.
struct Reference {
  double seconds = 0;
  int writes = 0;
  Files files;
};

Reference RunToTheEnd(const Path& path, const std::string& dir) {
  Reference r;
  FolderWatch watch(dir);
  const pid_t pid = Begin(path, dir, watch);
  const auto start = Clock::now();
  const int status = Wait(pid);
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path.what << ": " << status;
  // The signal path's first write was taken from the watch to time the signal.
  r.writes = watch.Count(TemporaryMade) + (path.terminate ? 1 : 0);
  r.files = Snapshot(dir);
  return r;
}

struct Tally {
  std::mutex lock;
  int kills = 0, endedFirst = 0, inTheMiddle = 0, leftBefore = 0, torn = 0, leftAfter = 0,
      swapped = 0, lost = 0;
  std::vector<std::string> faults;
};

// Who opened the game that the files describe (0: no game), as a start reads them.
int Opener(const Files& files) {
  const Bytes options = files[0].value_or(Bytes{});
  const int moves = GetInt16(options, 32), player = GetInt16(options, 30);
  if (moves == 0) return 0;
  return moves % 2 == 0 ? player : 3 - player;
}

// A runner killed while the leak check at its exit runs would leave the check's tracer, which
// shares its open files, holding its lock on the folder for a moment after it has died: the
// next start would find the folder taken. The runners of these tests check no leaks.
void WithoutLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS",
         (std::string(options ? options : "") + (options ? ":" : "") + "detect_leaks=0").c_str(),
         1);
}

TEST(KillTest, EveryFileIsCompleteNoStoneChangesItsOwnerAndNoKillLosesTheGame) {
  WithoutLeakCheck();
  const std::string base = TemporaryDirectory();
  std::vector<Reference> references;
  int run = 0;
  for (const Path& path : Paths)
    references.push_back(
        RunToTheEnd(path, PrepareRun(base, run++, path.script, path.computerOpens)));
  const Files old[] = {Snapshot(PrepareRun(base, run++, "", false)),
                       Snapshot(PrepareRun(base, run++, "", true))};
  for (size_t p = 0; p < references.size(); ++p) {
    ASSERT_GT(references[p].writes, 0) << Paths[p].what;
    ASSERT_NE(references[p].files, old[Paths[p].computerOpens]) << Paths[p].what;
  }

  // The paths in turn, each killed now at a random moment of the whole run, now at a random
  // moment after one of its writes has begun, until 250 kills have come before the run's end.
  constexpr int Kills = 250, MostRuns = 1000;
  Tally tally;
  std::atomic<int> next{0}, killed{0};
  auto worker = [&](unsigned seed) {
    std::mt19937 random(seed);
    for (int i; killed < Kills && (i = next++) < MostRuns;) {
      const size_t p = static_cast<size_t>(i) % std::size(Paths);
      const int style = i / static_cast<int>(std::size(Paths)) % 4;
      const Reference& ref = references[p];
      const Path& path = Paths[p];
      const std::string dir = PrepareRun(base, run + i, path.script, path.computerOpens);
      FolderWatch watch(dir);
      const pid_t pid = Begin(Paths[p], dir, watch);
      if (style % 2 == 0) {
        std::uniform_real_distribution<double> when(0, ref.seconds);
        std::this_thread::sleep_for(std::chrono::duration<double>(when(random)));
      } else {
        const int write = std::uniform_int_distribution<int>(1, ref.writes)(random);
        for (int w = 0; w < write && watch.Next(pid, TemporaryMade); ++w) {
        }
        // Mostly within the write itself, which takes from microseconds to a few milliseconds.
        const int longest = style == 1 ? 200 : 3000;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, longest)(random)));
      }
      kill(pid, SIGKILL);
      const int status = Wait(pid);
      const bool kill = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      killed += kill;

      const Files now = Snapshot(dir);
      const int before = Temporaries(dir);
      const Files& was = old[path.computerOpens];
      const auto oldMoves = path.computerOpens ? std::vector<std::array<int, 2>>{} : OldMoves;
      bool torn = false, someOld = false, someNew = false;
      for (size_t f = 0; f < now.size(); ++f) {
        const bool isOld = now[f] == was[f], isNew = now[f] == ref.files[f];
        // A game decided or abandoned has no move list: missing is a state of its own. The
        // game in progress goes to disk with every move.
        torn |=
            !isOld && !isNew && !(std::string(Written[f]) == "MOVELIST.QDX" && !now[f]) &&
            !(now[f] && Complete(Written[f], *now[f], ref.files[0].value_or(Bytes{}), oldMoves));
        someOld |= isOld && !isNew;
        someNew |= isNew && !isOld;
      }
      // The next start goes on to the board and is closed there, which writes the game as it
      // restored it; it clears what the kill left.
      const std::string script = NextStartToTheBoard;
      EXPECT_TRUE(WriteFileAtomic(dir + "script", Bytes(script.begin(), script.end())));
      const int next = Wait(StartRunner(dir, "script", dir + "next-start"));
      const int after = Temporaries(dir);
      const Files restored = Snapshot(dir);
      const auto restoredMoves = MovesIn(restored[2].value_or(Bytes{}));
      // The options and the moves written together name the same number of moves.
      const int opener = Opener(restored);
      const bool swapped = opener != 0 && opener != (path.computerOpens ? 2 : 1);
      const bool lost =
          path.keepsGame && (restoredMoves.size() < OldMoves.size() ||
                             !std::equal(OldMoves.begin(), OldMoves.end(), restoredMoves.begin()));

      std::lock_guard<std::mutex> hold(tally.lock);
      tally.kills += kill;
      tally.endedFirst += !kill;
      tally.inTheMiddle += someOld && someNew;
      tally.leftBefore += before > 0;
      tally.torn += torn;
      tally.leftAfter += after;
      tally.swapped += swapped;
      tally.lost += lost;
      const bool failed = !WIFEXITED(next) || WEXITSTATUS(next) != 0;
      const Bytes said = failed ? ReadFileBytes(dir + "next-start").value_or(Bytes{}) : Bytes{};
      if (torn || after > 0 || swapped || lost || failed)
        tally.faults.push_back(
            std::string(path.what) + ", run " + std::to_string(i) + (torn ? ": a torn file" : "") +
            (after > 0 ? ": a temporary survived the next start" : "") +
            (swapped ? ": the next start swapped the stones' owners" : "") +
            (lost ? ": the next start lost the game" : "") +
            (failed ? ": the next start ended with status " + std::to_string(next) + ":\n" +
                          std::string(said.begin(), said.end())
                    : ""));
      fs::remove_all(dir);
    }
  };
  std::vector<std::thread> workers;
  const unsigned seed = std::random_device{}();
  for (unsigned w = 0; w < 8; ++w) workers.emplace_back(worker, seed + w);
  for (auto& w : workers) w.join();

  std::printf(
      "kill test (seed %u): %d runs, %d killed (%d ended first), %d killed with a temporary "
      "left, %d with the old and new files mixed, %d torn files, %d temporaries after the "
      "next start, %d swapped games, %d lost games\n",
      seed, tally.kills + tally.endedFirst, tally.kills, tally.endedFirst, tally.leftBefore,
      tally.inTheMiddle, tally.torn, tally.leftAfter, tally.swapped, tally.lost);
  EXPECT_GE(tally.kills, Kills);
  // On a disk a sync takes long enough for kills to come inside the writes; a memory file system
  // writes so fast that only a few kills ever come between two of them.
  struct statfs where {};
  if (statfs(base.c_str(), &where) == 0 && where.f_type != TMPFS_MAGIC) {
    EXPECT_GT(tally.leftBefore + tally.inTheMiddle, 0)
        << "no kill came in the middle of the writes";
  }
  EXPECT_EQ(tally.torn, 0);
  EXPECT_EQ(tally.leftAfter, 0);
  EXPECT_EQ(tally.swapped, 0);
  EXPECT_EQ(tally.lost, 0);
  for (const auto& fault : tally.faults) ADD_FAILURE() << fault;
}

// Every file of the folder and its bytes.
std::vector<std::pair<std::string, std::optional<Bytes>>> FolderContents(const std::string& dir) {
  std::vector<std::pair<std::string, std::optional<Bytes>>> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files.emplace_back(entry.path().filename(), ReadFileBytes(entry.path()));
  std::sort(files.begin(), files.end());
  return files;
}

TEST(KillTest, ASecondGameInTheSameFolderEndsBeforeItWritesAnything) {
  // The first plays a move and goes on; the second, which would play and keep a game, says
  // that the folder is taken and ends, and the folder is as the first left it.
  const std::string base = TemporaryDirectory();
  const std::string dir = PrepareRun(base, 0, std::string(Boot) + "wait 100000\n", false);
  FolderWatch watch(dir);
  const pid_t first = Start(dir);
  // The player's move and the computer's answer are on disk, and no temporary is left.
  ASSERT_TRUE(watch.Next(first, MoveWritten));
  for (int tries = 0; tries < 2000; ++tries) {
    const auto list = ReadFileBytes(dir + "MOVELIST.QDX").value_or(Bytes{});
    if (MovesIn(list).size() == OldMoves.size() + 2 && Temporaries(dir) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto before = FolderContents(dir);
  const std::string script = Paths[0].script;
  ASSERT_TRUE(WriteFileAtomic(base + "second", Bytes(script.begin(), script.end())));
  const pid_t second = StartRunner(dir, base + "second", base + "second.out");
  const int status = Wait(second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const auto said = ReadFileBytes(base + "second.out").value_or(Bytes{});
  EXPECT_NE(std::string(said.begin(), said.end()).find("QUINTRIX is already running with " + dir),
            std::string::npos);
  EXPECT_EQ(FolderContents(dir), before);
  kill(first, SIGTERM);
  const int firstStatus = Wait(first);
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
}

}  // namespace
