#include "ai/master/master.h"

#include <algorithm>
#include <chrono>

#include "ai/master/search_board.h"

namespace master {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxPly = 128;
constexpr int kInfinity = MasterWinScore + 1;

int WinIn(int plies) {
  return MasterWinScore - plies;
}

// Mate scores are kept in the table relative to the node, so that they stay right wherever the
// position comes up again.
int ToTable(int score, int ply) {
  if (score > MasterWinThreshold) return score + ply;
  if (score < -MasterWinThreshold) return score - ply;
  return score;
}
int FromTable(int score, int ply) {
  if (score > MasterWinThreshold) return score - ply;
  if (score < -MasterWinThreshold) return score + ply;
  return score;
}

enum Bound : uint8_t { kEmpty, kExact, kLower, kUpper };

struct Entry {
  uint32_t check;
  int16_t score;
  int16_t move;
  int8_t depth;
  uint8_t bound;
};

class Table {
 public:
  explicit Table(size_t bytes) { Resize(bytes); }
  void Resize(size_t bytes) {
    size_t count = 1;
    while (count * 2 * sizeof(Entry) <= std::max(bytes, sizeof(Entry) * 1024)) count *= 2;
    entries_.assign(count, Entry{});
    mask_ = count - 1;
  }
  void Clear() { std::fill(entries_.begin(), entries_.end(), Entry{}); }
  Entry* Probe(uint64_t hash, bool& found) {
    Entry* e = &entries_[hash & mask_];
    found = e->bound != kEmpty && e->check == static_cast<uint32_t>(hash >> 32);
    return e;
  }
  void Store(Entry* e, uint64_t hash, int depth, int score, int bound, int move) {
    const auto check = static_cast<uint32_t>(hash >> 32);
    // Keep the deeper result of the same position; a new position always takes the slot.
    if (e->check == check && e->bound != kEmpty && depth < e->depth && bound != kExact) return;
    *e = {check, static_cast<int16_t>(score), static_cast<int16_t>(move),
          static_cast<int8_t>(std::clamp(depth, -100, 100)), static_cast<uint8_t>(bound)};
  }

 private:
  std::vector<Entry> entries_;
  size_t mask_ = 0;
};

// The positions in which a threat search found nothing, with the depth it looked.
class FailCache {
 public:
  FailCache() : slots_(1 << 16) {}
  bool Failed(uint64_t hash, int depth) const {
    const Slot& s = slots_[hash & (slots_.size() - 1)];
    return s.hash == hash && s.depth >= depth;
  }
  void Fail(uint64_t hash, int depth) { slots_[hash & (slots_.size() - 1)] = {hash, depth}; }
  void Clear() { std::fill(slots_.begin(), slots_.end(), Slot{}); }

 private:
  struct Slot {
    uint64_t hash = 0;
    int depth = -1;
  };
  std::vector<Slot> slots_;
};

struct ScoredMove {
  int cell;
  int score;
};

// What one look over the board finds for the player to move.
struct Threats {
  int my_five = -1;            // a cell where the player to move makes five
  int my_winning = -1;         // a cell where it makes a flex four or a double four
  int their_fives = 0;         // cells where the other makes five
  int their_five = -1;         // one of them
  bool their_winning = false;  // the other has a flex-four cell: a flex three to answer
  int my_fours = 0;            // cells where the player to move makes a four
};

}  // namespace

class Searcher {
 public:
  Searcher(SearchBoard& board, Table& table, FailCache& fails, std::atomic<bool>& stop)
      : board_(board), table_(table), fails_(fails), stop_(stop) {}

  MasterResult Run(const MasterLimits& limits, int color);
  // The number of plies to a forced win by fours for color, to move now, 0 for none; line,
  // when given, gets the moves of the win.
  int Vcf(int color, int depth, std::vector<int>* line = nullptr);
  // A forced win by fours and threes for color, to move now: the first move, or -1. budget
  // caps the nodes it may take.
  int Vct(int color, int depth, uint64_t budget);
  void Begin(const MasterLimits& limits) {
    limits_ = &limits;
    start_ = Clock::now();
    hard_seconds_ = limits.seconds;
    nodes_ = 0;
    aborted_ = false;
  }

 private:
  bool Legal(int cell, int color) {
    if (board_.rule() != MasterRule::Renju || color != kBlack) return true;
    if (board_.Class(cell, kBlack) == kForbidden) return false;
    return !board_.NeedsRenjuCheck(cell) || !board_.Forbidden(cell);
  }
  Threats Scan(int color, std::vector<ScoredMove>* moves);
  int FivePointOf(int cell, int color, int& count);
  bool VctAttack(int color, int depth);
  bool VctDefend(int color, int depth);
  bool VctOver() {
    Tick();
    return aborted_ || nodes_ >= vct_end_;
  }
  int Search(int depth, int alpha, int beta, int ply, int color);
  int Evaluate(int color) const {
    const int mine = board_.ValueSum(color), theirs = board_.ValueSum(Other(color));
    return std::clamp((mine * 6 - theirs * 5) / 4, -MasterWinThreshold + 1, MasterWinThreshold - 1);
  }
  void Tick() {
    if ((++nodes_ & 1023) == 0) CheckLimits();
  }
  void CheckLimits();
  void SavePv(int ply, int cell) {
    pv_[ply][0] = cell;
    for (int i = 0; i < pv_length_[ply + 1]; ++i) pv_[ply][i + 1] = pv_[ply + 1][i];
    pv_length_[ply] = pv_length_[ply + 1] + 1;
  }

  SearchBoard& board_;
  Table& table_;
  FailCache& fails_;
  std::atomic<bool>& stop_;
  const MasterLimits* limits_ = nullptr;
  Clock::time_point start_;
  double hard_seconds_ = 0;
  uint64_t nodes_ = 0;
  uint64_t vct_end_ = 0;
  int vct_move_ = -1;
  bool aborted_ = false;
  std::vector<int> root_only_;  // when not empty, the only moves the root may play
  int pv_[kMaxPly + 2][kMaxPly + 2] = {};
  int pv_length_[kMaxPly + 2] = {};
  int history_[2][SearchBoard::kMaxCells] = {};
  std::vector<ScoredMove> move_lists_[kMaxPly + 2];
};

void Searcher::CheckLimits() {
  if (aborted_) return;
  if (stop_.load(std::memory_order_relaxed)) aborted_ = true;
  if (limits_->max_nodes && nodes_ >= limits_->max_nodes) aborted_ = true;
  if (hard_seconds_ > 0 &&
      std::chrono::duration<double>(Clock::now() - start_).count() >= hard_seconds_)
    aborted_ = true;
  if (!aborted_ && limits_->poll && limits_->poll()) aborted_ = true;
}

Threats Searcher::Scan(int color, std::vector<ScoredMove>* moves) {
  Threats t;
  const int other = Other(color);
  int x0, y0, x1, y1;
  board_.Area(x0, y0, x1, y1);
  if (moves) moves->clear();
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int cell = board_.Cell(x, y);
      if (board_.Stone(cell) != 0) continue;
      if (board_.StoneCount() && !board_.Neighbours(cell)) continue;
      const CellClass mine = board_.Class(cell, color);
      const CellClass theirs = board_.Class(cell, other);
      if (mine == kMakesFive && t.my_five < 0) t.my_five = cell;
      if (theirs == kMakesFive) ++t.their_fives, t.their_five = cell;
      if (mine == kWinningFour && t.my_winning < 0 && Legal(cell, color)) t.my_winning = cell;
      if (theirs == kWinningFour) t.their_winning = true;
      if (mine == kFour || mine == kFourThree) ++t.my_fours;
      if (!moves) continue;
      static constexpr int kAttack[] = {0, 400, 900, 2500, 8000, 40000, 1000000, -1};
      static constexpr int kDefence[] = {0, 300, 350, 2000, 6000, 30000, 500000, 0};
      int score = kAttack[mine] + kDefence[theirs];
      if (score < 0) continue;  // forbidden for black
      score +=
          board_.Value(cell, color) * 2 + board_.Value(cell, other) + history_[color - 1][cell];
      moves->push_back({cell, score});
    }
  }
  return t;
}

// The cell where color's stone on cell left a five to make, and how many such cells there are.
int Searcher::FivePointOf(int cell, int color, int& count) {
  count = 0;
  int point = -1;
  for (int d = 0; d < 4; ++d) {
    for (int k = -4; k <= 4; ++k) {
      const int other = cell + k * board_.Direction(d);
      if (k == 0 || board_.Stone(other) != 0) continue;
      if (board_.Class(other, color) == kMakesFive && other != point) {
        ++count;
        point = other;
      }
    }
  }
  return point;
}

int Searcher::Vcf(int color, int depth, std::vector<int>* line) {
  Tick();
  if (aborted_) return 0;
  const int other = Other(color);
  std::vector<ScoredMove>& fours = move_lists_[kMaxPly + 1];
  Threats t = Scan(color, nullptr);
  if (t.my_five >= 0) {
    if (line) line->assign(1, t.my_five);
    return 1;
  }
  if (t.their_fives >= 2) return 0;
  std::vector<int> candidates;
  if (t.their_fives == 1) {
    const CellClass c = board_.Class(t.their_five, color);
    if (c == kWinningFour && Legal(t.their_five, color)) {
      if (line) line->assign(1, t.their_five);
      return 3;
    }
    if ((c != kFour && c != kFourThree) || !Legal(t.their_five, color)) return 0;
    candidates.push_back(t.their_five);
  } else {
    if (t.my_winning >= 0) {
      if (line) line->assign(1, t.my_winning);
      return 3;
    }
    if (depth <= 0) return 0;
    if (fails_.Failed(board_.Hash() ^ color, depth)) return 0;
    int x0, y0, x1, y1;
    board_.Area(x0, y0, x1, y1);
    fours.clear();
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const int cell = board_.Cell(x, y);
        if (board_.Stone(cell) != 0) continue;
        const CellClass c = board_.Class(cell, color);
        if (c != kFour && c != kFourThree) continue;
        fours.push_back({cell, (c == kFourThree ? 10000 : 0) + board_.Value(cell, color)});
      }
    }
    std::sort(fours.begin(), fours.end(),
              [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; });
    for (const ScoredMove& m : fours)
      if (Legal(m.cell, color)) candidates.push_back(m.cell);
  }
  if (depth <= 0) return 0;
  for (int cell : candidates) {
    board_.Make(cell, color);
    int count = 0;
    const int block = FivePointOf(cell, color, count);
    int result = 0;
    if (count >= 2 || (count == 1 && !Legal(block, other))) {
      result = 3;
      if (line) line->assign(1, cell);
    } else if (count == 1) {
      board_.Make(block, other);
      const int rest = Vcf(color, depth - 1, line);
      board_.Unmake();
      if (rest) {
        result = rest + 2;
        if (line) line->insert(line->begin(), {cell, block});
      }
    }
    board_.Unmake();
    if (result) return result;
    if (aborted_) return 0;
  }
  if (t.their_fives == 0) fails_.Fail(board_.Hash() ^ color, depth);
  return 0;
}

bool Searcher::VctAttack(int color, int depth) {
  if (VctOver()) return false;
  const int other = Other(color);
  const Threats t = Scan(color, nullptr);
  if (t.my_five >= 0) return true;
  if (t.their_fives >= 1) {
    // The other's four comes first: only a block that is a four of one's own keeps the lead.
    if (t.their_fives >= 2 || !Legal(t.their_five, color)) return false;
    const CellClass c = board_.Class(t.their_five, color);
    if (c == kWinningFour) return true;
    if (c != kFour && c != kFourThree) return false;
  } else if (t.my_winning >= 0) {
    return true;
  }
  if (depth <= 0) return false;
  if (fails_.Failed(board_.Hash() ^ (color + 8), depth)) return false;
  // Fours first, then threes, the strongest first.
  std::vector<ScoredMove> threats;
  int x0, y0, x1, y1;
  board_.Area(x0, y0, x1, y1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int cell = board_.Cell(x, y);
      if (board_.Stone(cell) != 0) continue;
      if (t.their_fives == 1 && cell != t.their_five) continue;
      const CellClass c = board_.Class(cell, color);
      int score;
      if (c == kFourThree) {
        score = 30000;
      } else if (c == kFour) {
        score = 10000;
      } else if (c == kDoubleThree) {
        score = 20000;
      } else if (c == kThree) {
        score = 0;
      } else {
        continue;
      }
      threats.push_back({cell, score + board_.Value(cell, color) + board_.Value(cell, other)});
    }
  }
  std::sort(threats.begin(), threats.end(),
            [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; });
  if (threats.size() > 12) threats.resize(12);
  for (const ScoredMove& m : threats) {
    if (!Legal(m.cell, color)) continue;
    board_.Make(m.cell, color);
    bool win;
    int count = 0;
    const int block = FivePointOf(m.cell, color, count);
    if (count >= 2 || (count == 1 && !Legal(block, other))) {
      win = true;
    } else if (count == 1) {
      board_.Make(block, other);
      win = VctAttack(color, depth - 1);
      board_.Unmake();
    } else {
      win = VctDefend(color, depth - 1);
    }
    board_.Unmake();
    if (win) {
      vct_move_ = m.cell;
      return true;
    }
    if (VctOver()) return false;
  }
  fails_.Fail(board_.Hash() ^ (color + 8), depth);
  return false;
}

// The other (not color) to move against color's three: color wins when every answer loses.
bool Searcher::VctDefend(int color, int depth) {
  if (VctOver()) return false;
  const int other = Other(color);
  // A win by fours of its own beats the three.
  if (Vcf(other, 8)) return false;
  int x0, y0, x1, y1;
  board_.Area(x0, y0, x1, y1);
  std::vector<int> answers;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int cell = board_.Cell(x, y);
      if (board_.Stone(cell) != 0) continue;
      const CellClass mine = board_.Class(cell, color);
      const CellClass theirs = board_.Class(cell, other);
      if (mine == kWinningFour || mine == kFour || mine == kFourThree || theirs == kFour ||
          theirs == kFourThree || theirs == kWinningFour)
        if (Legal(cell, other)) answers.push_back(cell);
    }
  }
  if (answers.empty()) return false;  // the three was no threat
  for (int cell : answers) {
    board_.Make(cell, other);
    bool win;
    int count = 0;
    const int block = FivePointOf(cell, other, count);
    if (count >= 2 || (count == 1 && !Legal(block, color))) {
      win = false;
    } else if (count == 1) {
      // A four in between: blocked, and the other is to move again.
      board_.Make(block, color);
      win = depth > 0 && VctDefend(color, depth - 1);
      board_.Unmake();
    } else {
      win = VctAttack(color, depth);
    }
    board_.Unmake();
    if (!win) return false;
  }
  return true;
}

int Searcher::Vct(int color, int depth, uint64_t budget) {
  vct_end_ = nodes_ + budget;
  vct_move_ = -1;
  return VctAttack(color, depth) ? vct_move_ : -1;
}

int Searcher::Search(int depth, int alpha, int beta, int ply, int color) {
  Tick();
  pv_length_[ply] = 0;
  if (aborted_) return 0;
  const int other = Other(color);
  std::vector<ScoredMove>& moves = move_lists_[ply];
  const Threats t = Scan(color, &moves);
  if (t.my_five >= 0) {
    pv_[ply][0] = t.my_five;
    pv_length_[ply] = 1;
    return WinIn(ply + 1);
  }
  if (t.their_fives >= 2) return -WinIn(ply + 2);
  if (t.their_fives == 0 && t.my_winning >= 0) {
    pv_[ply][0] = t.my_winning;
    pv_length_[ply] = 1;
    return WinIn(ply + 3);
  }
  if (ply >= kMaxPly) return Evaluate(color);

  // Forced replies search one ply deeper, so that a chain of fours is followed to its end.
  bool forced = false;
  if (t.their_fives == 1) {
    if (!Legal(t.their_five, color)) return -WinIn(ply + 2);
    moves.assign(1, {t.their_five, 0});
    forced = true;
  } else if (t.their_winning) {
    // A flex three: only the cells of the other's fours and flex fours, or a four of one's own.
    std::erase_if(moves, [&](const ScoredMove& m) {
      const CellClass mine = board_.Class(m.cell, color);
      const CellClass theirs = board_.Class(m.cell, other);
      return mine != kFour && mine != kFourThree && theirs != kFour && theirs != kFourThree &&
             theirs != kWinningFour;
    });
    if (moves.empty()) return -WinIn(ply + 4);
  }
  if (depth <= 0 && !forced) {
    // Without a four there is no win by fours to look for.
    const int vcf = t.my_fours ? Vcf(color, 6) : 0;
    if (vcf) return WinIn(ply + vcf);
    return Evaluate(color);
  }

  const uint64_t hash = board_.Hash();
  bool found = false;
  Entry* entry = table_.Probe(hash, found);
  int tt_move = -1;
  if (found) {
    tt_move = entry->move;
    const int score = FromTable(entry->score, ply);
    if (entry->depth >= depth && ply > 0) {
      if (entry->bound == kExact || (entry->bound == kLower && score >= beta) ||
          (entry->bound == kUpper && score <= alpha))
        return score;
    }
  }
  for (ScoredMove& m : moves)
    if (m.cell == tt_move) m.score = 1 << 30;
  std::sort(moves.begin(), moves.end(),
            [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; });
  // The weakest candidates of a quiet position are not worth a look.
  if (ply == 0 && !root_only_.empty())
    std::erase_if(moves, [&](const ScoredMove& m) {
      return std::find(root_only_.begin(), root_only_.end(), m.cell) == root_only_.end();
    });
  const size_t width = ply == 0 ? 40 : 18;
  if (!forced && moves.size() > width) moves.resize(width);

  const int original_alpha = alpha;
  int best = -kInfinity, best_move = -1, searched = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    const int cell = moves[i].cell;
    if (!Legal(cell, color)) continue;
    board_.Make(cell, color);
    const int next_depth = forced ? depth : depth - 1;
    int score;
    if (searched == 0) {
      score = -Search(next_depth, -beta, -alpha, ply + 1, other);
    } else {
      // Late quiet moves first get a shallower look.
      const int reduction =
          (!forced && searched >= 4 && depth >= 3 && moves[i].score < 2500) ? 1 : 0;
      score = -Search(next_depth - reduction, -alpha - 1, -alpha, ply + 1, other);
      if (score > alpha && (reduction || score < beta))
        score = -Search(next_depth, -beta, -alpha, ply + 1, other);
    }
    board_.Unmake();
    ++searched;
    if (aborted_) return best == -kInfinity ? 0 : best;
    if (score > best) {
      best = score;
      best_move = cell;
      if (score > alpha) {
        alpha = score;
        SavePv(ply, cell);
        if (score >= beta) {
          if (!forced) history_[color - 1][cell] += depth * depth;
          break;
        }
      }
    }
  }
  if (best_move < 0) return -WinIn(ply + 2);  // every candidate forbidden
  const int bound = best >= beta ? kLower : best > original_alpha ? kExact : kUpper;
  table_.Store(entry, hash, depth, ToTable(best, ply), bound, best_move);
  return best;
}

MasterResult Searcher::Run(const MasterLimits& limits, int color) {
  Begin(limits);
  MasterResult result;
  auto finish = [&](int cell, int eval, const std::vector<int>& line) {
    result.x = cell >= 0 ? board_.X(cell) : -1;
    result.y = cell >= 0 ? board_.Y(cell) : -1;
    result.eval = eval;
    result.nodes = nodes_;
    result.pv.clear();
    for (int c : line) result.pv.push_back({board_.X(c), board_.Y(c)});
    result.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  };
  if (board_.StoneCount() == 0) {
    const int centre = board_.Cell(board_.width() / 2, board_.height() / 2);
    finish(centre, 0, {centre});
    return result;
  }
  for (auto& h : history_[color - 1]) h /= 8;

  std::vector<ScoredMove> roots;
  const Threats t = Scan(color, &roots);
  std::erase_if(roots, [&](const ScoredMove& m) { return !Legal(m.cell, color); });
  std::sort(roots.begin(), roots.end(),
            [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; });
  if (roots.empty()) {
    finish(-1, 0, {});
    return result;
  }
  // Something to answer with whatever happens next.
  finish(roots[0].cell, Evaluate(color), {roots[0].cell});
  if (t.my_five >= 0) {
    finish(t.my_five, WinIn(1), {t.my_five});
    return result;
  }
  std::vector<int> line;
  root_only_.clear();
  if (t.their_fives == 0) {
    const int plies = Vcf(color, 20, &line);
    if (plies) {
      finish(line[0], WinIn(plies), line);
      return result;
    }
    // A win by fours of the other's must be stopped now: only the moves after which it has
    // none are searched (when there are such).
    if (Vcf(Other(color), 20)) {
      for (const ScoredMove& m : roots) {
        board_.Make(m.cell, color);
        if (!Vcf(Other(color), 20)) root_only_.push_back(m.cell);
        board_.Unmake();
        if (aborted_) break;
      }
    } else {
      // A win by threes and fours, and the other's below, in about a sixth of the time at the
      // speed of an idle machine.
      const uint64_t budget = limits.max_nodes     ? limits.max_nodes / 5
                              : limits.seconds > 0 ? static_cast<uint64_t>(limits.seconds * 20000)
                                                   : 50000;
      const int move = Vct(color, 10, budget);
      if (move >= 0) {
        finish(move, MasterThreatWin, {move});
        return result;
      }
      // The other's win by threes and fours, seen in time: only the moves that leave it none
      // (that a short look finds) are searched, when there are such.
      if (Vct(Other(color), 10, budget / 2) >= 0) {
        for (size_t i = 0; i < roots.size() && i < 24; ++i) {
          board_.Make(roots[i].cell, color);
          if (Vct(Other(color), 10, budget / 24) < 0) root_only_.push_back(roots[i].cell);
          board_.Unmake();
          if (aborted_) break;
        }
      }
    }
  }

  for (int depth = 1; depth <= MasterMaxDepth; ++depth) {
    const int score = Search(depth, -kInfinity, kInfinity, 0, color);
    // Cut short, the iteration still knows the best of the moves it finished.
    if (pv_length_[0] > 0) {
      finish(pv_[0][0], score, std::vector<int>(pv_[0], pv_[0] + pv_length_[0]));
    } else if (!aborted_) {
      // Lost whatever it does (two fives to stop): the move stays, the score says so.
      result.eval = score;
    }
    if (!aborted_) result.depth = depth;
    if (aborted_) break;
    if (limits.on_iteration) limits.on_iteration(result);
    if (result.Forced()) break;
    if (limits.max_depth && depth >= limits.max_depth) break;
    // The next iteration takes longer than all before it: begun late, it would not end, and
    // its first moves, which it would finish, are the ones this one already knows.
    if (limits.seconds > 0 &&
        std::chrono::duration<double>(Clock::now() - start_).count() > limits.seconds * 0.55)
      break;
    if (roots.size() == 1 && depth >= 4) break;
  }
  result.nodes = nodes_;
  result.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  return result;
}

}  // namespace master

using master::SearchBoard;

struct MasterEngine::State {
  State(int width, int height, MasterRule rule, size_t bytes)
      : board(width, height, rule),
        table(bytes),
        searcher(std::make_unique<master::Searcher>(board, table, fails, stop)) {}
  SearchBoard board;
  master::Table table;
  master::FailCache fails;
  std::atomic<bool> stop{false};
  std::unique_ptr<master::Searcher> searcher;
  std::vector<int> colors;  // the player of each stone, in order
  int to_move = master::kBlack;
};

MasterEngine::MasterEngine(int width, int height, MasterRule rule, size_t table_bytes)
    : state_(std::make_unique<State>(width, height, rule, table_bytes)) {}
MasterEngine::~MasterEngine() = default;

int MasterEngine::Width() const {
  return state_->board.width();
}
int MasterEngine::Height() const {
  return state_->board.height();
}
MasterRule MasterEngine::Rule() const {
  return state_->board.rule();
}

void MasterEngine::Clear() {
  state_->board.Clear();
  state_->colors.clear();
  state_->to_move = master::kBlack;
}

void MasterEngine::SetTableBytes(size_t bytes) {
  state_->table.Resize(bytes);
}

bool MasterEngine::Play(int x, int y) {
  return Place(x, y, state_->to_move);
}

bool MasterEngine::Place(int x, int y, int player) {
  SearchBoard& board = state_->board;
  if (player != master::kBlack && player != master::kWhite) return false;
  if (!board.OnBoard(x, y) || board.Stone(board.Cell(x, y)) != 0) return false;
  board.Make(board.Cell(x, y), player);
  state_->colors.push_back(player);
  state_->to_move = master::Other(player);
  return true;
}

bool MasterEngine::Undo() {
  if (state_->colors.empty()) return false;
  state_->board.Unmake();
  state_->to_move = state_->colors.back();
  state_->colors.pop_back();
  return true;
}

int MasterEngine::StoneAt(int x, int y) const {
  const SearchBoard& board = state_->board;
  return board.OnBoard(x, y) ? board.Stone(board.Cell(x, y)) : 0;
}

int MasterEngine::ToMove() const {
  return state_->to_move;
}
int MasterEngine::StoneCount() const {
  return state_->board.StoneCount();
}

int MasterEngine::Winner() const {
  const SearchBoard& board = state_->board;
  for (int cell : board.Moves())
    if (board.WinsThrough(cell)) return board.Stone(cell);
  return 0;
}

bool MasterEngine::IsForbidden(int x, int y) const {
  SearchBoard& board = state_->board;
  return board.OnBoard(x, y) && board.Forbidden(board.Cell(x, y));
}

MasterResult MasterEngine::Think(const MasterLimits& limits) {
  state_->stop.store(false);
  return state_->searcher->Run(limits, state_->to_move);
}

void MasterEngine::Stop() {
  state_->stop.store(true);
}

double MasterTurnSeconds(const MasterClock& clock) {
  double seconds = 30;
  bool given = false;
  if (clock.turn_ms > 0) {
    // The manager's own delays and a slow start of the process come off the turn.
    seconds = std::min(seconds, clock.turn_ms / 1000.0 * 0.8 - 0.06);
    given = true;
  }
  const int64_t left = clock.left_ms > 0 ? clock.left_ms : clock.match_ms;
  if (left > 0) {
    // Spread what is left over the moves that may still come, never more than a fifth of it.
    const int coming = std::max(15, 60 - clock.moves_played / 2);
    seconds = std::min(seconds, std::min(left / 1000.0 / coming, left / 1000.0 * 0.2) - 0.03);
    given = true;
  }
  if (!given) seconds = 2;
  return std::max(0.01, seconds);
}

MasterResult MasterAnalyse(int width, int height, MasterRule rule,
                           const std::vector<MasterMove>& moves, const MasterLimits& limits,
                           size_t table_bytes) {
  MasterEngine engine(width, height, rule, table_bytes);
  for (const MasterMove& m : moves)
    if (!engine.Play(m.x, m.y)) return MasterResult{};
  return engine.Think(limits);
}
