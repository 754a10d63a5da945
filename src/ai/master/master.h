// The master level: a searching computer player for five in a row on boards from 5 x 5 to
// 30 x 30, under freestyle, exact-five and renju rules.
//
// It is a library of its own that knows nothing of the game: the game, the brain, the tools and
// the tests each hold their own MasterEngine, and two engines never share anything, so they may
// live in different threads. Only standard C++; it builds for the web page too (one thread).
//
// Use:
//   MasterEngine engine(15, 15, MasterRule::Freestyle);
//   engine.Play(7, 7);              // black, the first player
//   engine.Play(8, 8);              // white
//   MasterLimits limits;
//   limits.seconds = 1.0;           // or max_nodes / max_depth for repeatable work
//   MasterResult r = engine.Think(limits);
//   engine.Play(r.x, r.y);
//
// Columns (x) and rows (y) count from 0. The first player is 1 (black), the second 2 (white); in
// renju only black's moves can be forbidden.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The numbers are those of the brain protocol's INFO rule.
enum class MasterRule : int { Freestyle = 0, ExactFive = 1, Renju = 4 };

// The board sizes the engine plays.
constexpr int MasterSmallestSide = 5;
constexpr int MasterLargestSide = 30;

// Evaluations are from the view of the player to move. A forced win in n plies (n counting the
// winning move itself) is MasterWinScore - n, a forced loss -(MasterWinScore - n); everything
// with an absolute value above MasterWinThreshold is such a forced result. A win by threes and
// fours, which the threat search finds without counting its plies, is MasterThreatWin.
constexpr int MasterWinScore = 30000;
constexpr int MasterWinThreshold = MasterWinScore - 1000;
constexpr int MasterThreatWin = MasterWinScore - 128;
// The deepest iteration of the deepening (threat extensions go further).
constexpr int MasterMaxDepth = 40;

struct MasterMove {
  int x = -1;
  int y = -1;
  bool operator==(const MasterMove&) const = default;
};

// How long one Think may go on. Each limit that is set ends it; with none set it runs to the
// depth limit of the engine (MasterMaxDepth). seconds is wall-clock time and so not repeatable;
// max_nodes and max_depth give the same move for the same position on every machine.
struct MasterLimits {
  double seconds = 0;      // 0: no time limit
  uint64_t max_nodes = 0;  // 0: no node limit
  int max_depth = 0;       // 0: no depth limit
  // Called every 1024 nodes (every few milliseconds) while the engine thinks, on
  // the thinking thread. A host that has only one thread (the web page, a window's event pump)
  // does its own work here; true stops the search, which then answers with its best move so far.
  std::function<bool()> poll;
  // Called after each finished iteration of the deepening, with the result so far (for a
  // brain's MESSAGE lines or an analyser's output).
  std::function<void(const struct MasterResult&)> on_iteration;
};

struct MasterResult {
  int x = -1;  // the move; -1, -1 when the board has no free cell (or no legal one)
  int y = -1;
  int eval = 0;                // from the view of the player to move, see MasterWinScore
  int depth = 0;               // the deepest finished iteration
  uint64_t nodes = 0;          // nodes searched, threat searches included
  double seconds = 0;          // time taken
  std::vector<MasterMove> pv;  // principal variation, starting with the move
  // Whether the eval is a forced result (win or loss) rather than an estimate.
  bool Forced() const { return eval > MasterWinThreshold || eval < -MasterWinThreshold; }
};

// The brain protocol's clock, for MasterTurnSeconds. Times in milliseconds; 0 means not given
// (the protocol's 0 for an unlimited match).
struct MasterClock {
  int64_t turn_ms = 0;   // INFO timeout_turn
  int64_t match_ms = 0;  // INFO timeout_match
  int64_t left_ms = 0;   // INFO time_left
  int moves_played = 0;  // stones on the board
};
// The seconds to give Think for this turn: well inside both the turn's and the match's time,
// with a margin for a loaded machine and the way to and from the manager. At least 0.01.
double MasterTurnSeconds(const MasterClock& clock);

class MasterEngine {
 public:
  // width and height are clamped to MasterSmallestSide..MasterLargestSide. table_bytes is the
  // size of the transposition table (the brain's INFO max_memory leaves room for the rest).
  MasterEngine(int width, int height, MasterRule rule, size_t table_bytes = size_t{32} << 20);
  ~MasterEngine();
  MasterEngine(const MasterEngine&) = delete;
  MasterEngine& operator=(const MasterEngine&) = delete;

  int Width() const;
  int Height() const;
  MasterRule Rule() const;

  // An empty board, black to move. The transposition table is kept (it only helps).
  void Clear();
  // Resizes the transposition table (and empties it).
  void SetTableBytes(size_t bytes);

  // Puts a stone of the player to move on a free cell and passes the turn. False, changing
  // nothing, for a cell off the board or taken. Forbidden renju moves are accepted (the other
  // side's referee decides); IsForbidden tells.
  bool Play(int x, int y);
  // Puts a stone of the given player (1 or 2) on a free cell, for a position given stone by
  // stone (the brain's BOARD); the other player is then to move.
  bool Place(int x, int y, int player);
  // Takes back the last stone; false when there is none.
  bool Undo();

  int StoneAt(int x, int y) const;  // 0 free, 1 black, 2 white; 0 off the board
  int ToMove() const;               // 1 or 2
  int StoneCount() const;
  // The player whose stones make a winning row (five, or more where the rule lets it win), 0
  // for none. Under renju, a black overline does not win.
  int Winner() const;
  // Whether a black stone on the free cell would be a forbidden move under renju (double three,
  // double four, overline; a move that makes exactly five is never forbidden). Always false
  // for the other rules, for white, and for cells that are not free.
  bool IsForbidden(int x, int y) const;

  // Searches the position for the player to move and answers with its move. Never plays a
  // forbidden move. Think is not reentrant; call it from one thread at a time.
  MasterResult Think(const MasterLimits& limits);
  // Ends a running Think soon (it answers its best move so far). Safe from any thread, and from
  // the poll callback. The request holds only for the Think that runs.
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The master's move, evaluation and principal variation for a position given as its moves in
// play order (alternating, black first), for the analyser and other tools.
MasterResult MasterAnalyse(int width, int height, MasterRule rule,
                           const std::vector<MasterMove>& moves, const MasterLimits& limits,
                           size_t table_bytes = size_t{32} << 20);
