#include "ai/brain_protocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "ai/line_pattern.h"
#include "ai/master_player.h"
#include "ai/move_choice.h"
#include "common/trim.h"
#include "core/field.h"
#include "platform/pc/clock.h"

namespace {

constexpr int SmallestSide = 5;
// Longer lines are cut and refused; the longest real command, INFO folder, is a path.
constexpr size_t LongestLine = 4096;

// The board of the session, 0 x 0 before the first START; the session's field is its size.
int BoardWidth = 0;
int BoardHeight = 0;
Field SessionField;
ScoreCells SessionScores{};
int StoneCount = 0;

// The computer plays player 1 when it has as many stones as its opponent (it began) and player 2
// when it has one fewer; its stones carry that player's code on the field.
int16_t BrainPlayer = 1;
int OwnStones = 0;
int OpponentStones = 0;

// The rule of INFO rule. The computer plays five or more in a row (0) alone; another rule is
// refused where an answer is expected, since INFO itself is never answered.
int64_t BrainRule = 0;

int16_t BrainIQ = 100;
int16_t BrainStrategy = 2;
int16_t BrainDensity = 1;

BrainLevel Level = BrainLevel::Classic;
// What the manager allows the master: its clock, the most nodes and depth of a move (0: not
// given), and the engine that keeps its table from move to move.
MasterClock Clock;
bool ClockGiven = false;
uint64_t MostNodes = 0;
int MostDepth = 0;
MasterPlayer Master;
std::function<bool()> Interrupted;

// BOARD ... DONE: the stones read so far, or a board that is refused as a whole; the first bad
// line's problem and how many bad lines followed it, told once at DONE.
bool ReadingBoard = false;
bool DiscardingBoard = false;
std::vector<std::array<int, 3>> BoardStones;
std::string BoardProblem;
int MoreBoardProblems = 0;

std::string Pending;
bool PendingTooLong = false;
bool AfterCarriageReturn = false;
bool Ended = false;

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& ch : result) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return result;
}

bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  text = Trim(text);
  if (text.empty() || (text[0] == '-' && low >= 0) || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end && value >= low && value <= high;
}

// "A,B" or "A,B,C": whole numbers from 0 (or the low bound) separated by commas.
bool ParseNumbers(std::string_view text, int64_t low, int64_t high, int64_t* values, int count) {
  for (int i = 0; i < count; ++i) {
    const size_t comma = i + 1 < count ? text.find(',') : std::string_view::npos;
    if (i + 1 < count && comma == std::string_view::npos) return false;
    if (!ParseNumber(text.substr(0, comma), low, high, values[i])) return false;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  return true;
}

// Input quoted in a reply: printable characters only, and not too many of them, so that no
// control character or line end of a hostile line reaches the manager's log or a terminal.
std::string Quote(std::string_view text) {
  constexpr size_t Longest = 40;
  std::string quoted;
  for (const char ch : text.substr(0, Longest)) quoted += ch >= ' ' && ch <= '~' ? ch : '?';
  if (text.size() > Longest) quoted += "...";
  return quoted;
}

std::string Cell(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}

bool OnBoard(int64_t x, int64_t y) {
  return x >= 0 && x < BoardWidth && y >= 0 && y < BoardHeight;
}

std::string OffTheBoard(int64_t x, int64_t y) {
  return Cell(static_cast<int>(x), static_cast<int>(y)) + " is off the " +
         std::to_string(BoardWidth) + "x" + std::to_string(BoardHeight) + " board";
}

// A cell the manager names, read as whole numbers from 0: on the board, or an ERROR saying not.
bool NamedCellOnBoard(int64_t x, int64_t y, std::vector<std::string>& replies) {
  if (OnBoard(x, y)) return true;
  replies.push_back("ERROR " + OffTheBoard(x, y));
  return false;
}

// The protocol counts cells from 0, the field from 1.
int16_t FieldCell(int x, int y) {
  return SessionField(x + 1, y + 1);
}

void SetFieldCell(int x, int y, int16_t code) {
  SessionField.Set(x + 1, y + 1, code);
}

bool HoldsStone(int x, int y) {
  const int16_t code = FieldCell(x, y);
  return code == 1 || code == 2;
}

void ClearSessionBoard() {
  SessionField.Clear();
  StoneCount = 0;
  BrainPlayer = 1;
  OwnStones = OpponentStones = 0;
}

void PutStone(int x, int y, bool own) {
  const int16_t code = own ? BrainPlayer : static_cast<int16_t>(3 - BrainPlayer);
  SessionField.Make(x + 1, y + 1, code);
  ++StoneCount;
  ++(own ? OwnStones : OpponentStones);
}

void TakeSide() {
  const int16_t side = OwnStones < OpponentStones ? 2 : 1;
  if (side == BrainPlayer) return;
  for (int x = 0; x < BoardWidth; ++x) {
    for (int y = 0; y < BoardHeight; ++y) {
      if (HoldsStone(x, y)) SetFieldCell(x, y, static_cast<int16_t>(3 - FieldCell(x, y)));
    }
  }
  BrainPlayer = side;
}

const char* StrategyName(int16_t strategy) {
  return strategy == 0 ? "Balanced" : strategy == 1 ? "Defensive" : "Offensive";
}

const char* LevelName() {
  return Level == BrainLevel::Master ? "master" : "classic";
}

std::string MasterCells(const std::vector<MasterMove>& moves) {
  std::string text;
  // Appended piece by piece: GCC 12's optimiser takes "" + a temporary string for an overlapping
  // copy (-Wrestrict) in the release build.
  for (const MasterMove& move : moves) {
    if (!text.empty()) text += ' ';
    text += Cell(move.x, move.y);
  }
  return text;
}

// The master's move on the session's board, within the manager's limits: by the clock, unless
// the manager asked for fixed work (nodes or depth) and gave no time. What it thought goes into
// the MESSAGE.
bool ChooseMasterMove(int& x, int& y, std::string& message) {
  MasterLimits limits;
  limits.max_nodes = MostNodes;
  limits.max_depth = MostDepth;
  if (ClockGiven || (MostNodes == 0 && MostDepth == 0)) {
    Clock.moves_played = StoneCount;
    limits.seconds = MasterTurnSeconds(Clock);
  }
  limits.poll = [] { return Interrupted && Interrupted(); };
  const MasterResult result = Master.Think(SessionField.Cells(), BoardWidth, BoardHeight,
                                           BrainPlayer, static_cast<MasterRule>(BrainRule), limits);
  if (result.x < 0) return false;
  x = result.x, y = result.y;
  message = "MESSAGE QUINTRIX master plays " + Cell(x, y) + ", eval " +
            std::to_string(result.eval) + ", depth " + std::to_string(result.depth) + ", " +
            std::to_string(result.nodes) + " nodes, pv " + MasterCells(result.pv);
  return true;
}

// The computer's move on the session's board, placed and answered.
void AnswerMove(std::vector<std::string>& replies) {
  TakeSide();
  int x = 0, y = 0;
  std::string message;
  if (Level == BrainLevel::Master) {
    if (!ChooseMasterMove(x, y, message)) {
      replies.push_back("ERROR no free cell is left on the board");
      return;
    }
  } else {
    const ComputerTurn turn{BrainPlayer, StoneCount, {BrainIQ, BrainStrategy, BrainDensity}};
    int16_t column = 0, row = 0;
    if (!ChooseMove(SessionField, turn, SessionScores, column, row)) {
      replies.push_back("ERROR no free cell is left on the board");
      return;
    }
    x = column - 1, y = row - 1;
    message = turn.moves == 0
                  ? "MESSAGE QUINTRIX opens at " + Cell(x, y) + " near the centre"
                  : "MESSAGE QUINTRIX plays " + Cell(x, y) + ", score " +
                        std::to_string(static_cast<int64_t>(SessionScores(column, row)));
  }
  if (!OnBoard(x, y) || HoldsStone(x, y)) {
    // The move choice only ever names a free cell of the board; should it not, say so rather
    // than send a move the manager would have to punish.
    replies.push_back("ERROR the computer found no move");
    return;
  }
  PutStone(x, y, true);
  replies.push_back(message);
  const std::string settings = Level == BrainLevel::Master
                                   ? "rule " + std::to_string(BrainRule)
                                   : "IQ " + std::to_string(BrainIQ) + ", " +
                                         StrategyName(BrainStrategy) + ", density " +
                                         (BrainDensity ? "on" : "off");
  replies.push_back("DEBUG player " + std::to_string(BrainPlayer) + ", " + settings + ", " +
                    std::to_string(StoneCount) + (StoneCount == 1 ? " stone" : " stones") +
                    " on the board");
  replies.push_back(Cell(x, y));
}

void StartBoard(int64_t width, int64_t height, std::vector<std::string>& replies) {
  if (width < SmallestSide || height < SmallestSide || width > LargestColumns ||
      height > LargestRows) {
    replies.push_back("ERROR boards from 5 to 30 columns and rows are played, not " +
                      std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  BoardWidth = static_cast<int>(width);
  BoardHeight = static_cast<int>(height);
  SessionField.SetSize(BoardWidth, BoardHeight);
  ClearSessionBoard();
  PrepareLineValues();
  replies.push_back("OK");
}

bool NeedBoard(std::vector<std::string>& replies) {
  if (BoardWidth > 0) return true;
  replies.push_back("ERROR no board yet: START comes first");
  return false;
}

// Whether the level plays the rule: the classic five or more in a row (0) alone, the master
// exactly five (1) and renju (4) too.
bool RuleOfLevel() {
  return BrainRule == 0 || (Level == BrainLevel::Master && (BrainRule == 1 || BrainRule == 4));
}

std::string RuleRefusal() {
  return "rule " + std::to_string(BrainRule) +
         (Level == BrainLevel::Master
              ? " is not played: rules 0 (five or more), 1 (exactly five) and 4 (renju) are"
              : " is not played: only rule 0, five or more in a row wins");
}

// A move under a rule the computer cannot play is refused, rather than a game played by
// another rule than the manager referees.
bool RulePlayable(std::vector<std::string>& replies) {
  if (RuleOfLevel()) return true;
  replies.push_back("ERROR " + RuleRefusal());
  return false;
}

// The master's engine and table are made as soon as the board, the rule and the table's size
// are known (START and INFO, which are not timed), not in the first move.
void PrepareMaster() {
  if (Level == BrainLevel::Master && BoardWidth > 0 && RuleOfLevel()) {
    Master.Prepare(BoardWidth, BoardHeight, static_cast<MasterRule>(BrainRule));
  }
}

// A cell named by the manager: "X,Y" on the board.
bool ParseCell(std::string_view args, const char* command, int& x, int& y,
               std::vector<std::string>& replies) {
  int64_t xy[2];
  if (!ParseNumbers(args, 0, INT32_MAX, xy, 2)) {
    replies.push_back(std::string("ERROR ") + command + " takes a cell X,Y, not \"" + Quote(args) +
                      "\"");
    return false;
  }
  if (!NamedCellOnBoard(xy[0], xy[1], replies)) return false;
  x = static_cast<int>(xy[0]), y = static_cast<int>(xy[1]);
  return true;
}

// INFO is never answered: a manager reads no reply to it, and a stale one would be taken for the
// answer to its next command. What is wrong with it is told in a MESSAGE.
void Info(std::string_view args, std::vector<std::string>& replies) {
  const size_t space = args.find_first_of(" \t");
  const std::string key = Upper(args.substr(0, space));
  const std::string_view value =
      space == std::string_view::npos ? std::string_view() : Trim(args.substr(space));
  int64_t number = 0;
  auto expect = [&](int64_t low, int64_t high) {
    if (ParseNumber(value, low, high, number)) return true;
    replies.push_back("MESSAGE INFO " + std::string(args.substr(0, space)) +
                      " takes a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not \"" + Quote(value) + "\"");
    return false;
  };
  // The classic answers at once and needs next to no memory; the limits are the master's.
  if (key == "TIMEOUT_TURN" || key == "TIMEOUT_MATCH") {
    if (!expect(0, INT64_MAX)) return;
    (key == "TIMEOUT_TURN" ? Clock.turn_ms : Clock.match_ms) = number;
    ClockGiven = true;
  } else if (key == "TIME_LEFT") {
    if (!expect(INT64_MIN, INT64_MAX)) return;
    // Time already overspent leaves the least there is, not no limit.
    Clock.left_ms = std::max<int64_t>(number, 1);
    ClockGiven = true;
  } else if (key == "MAX_MEMORY") {
    // The master's table takes half of what the brain may use, at most a quarter of a GiB,
    // which it can fill in a long game; 0 is no limit and the engine's own size.
    if (!expect(0, INT64_MAX)) return;
    constexpr int64_t LargestTable = int64_t{256} << 20;
    Master.SetTableBytes(number == 0 ? MasterPlayer::DefaultTableBytes
                                     : static_cast<size_t>(std::min(number / 2, LargestTable)));
  } else if (key == "MAX_NODE") {
    if (expect(0, INT64_MAX)) MostNodes = static_cast<uint64_t>(number);
  } else if (key == "MAX_DEPTH") {
    if (expect(0, MasterMaxDepth)) MostDepth = static_cast<int>(number);
  } else if (key == "THREAD_NUM") {
    expect(0, INT32_MAX);
  } else if (key == "GAME_TYPE") {
    expect(0, 3);
  } else if (key == "RULE") {
    if (expect(0, INT32_MAX)) {
      BrainRule = number;
      if (!RuleOfLevel()) replies.push_back("MESSAGE " + RuleRefusal());
    }
  } else if (key == "QUINTRIX_LEVEL") {
    const std::string level = Upper(value);
    if (level == "CLASSIC" || level == "MASTER") {
      Level = level == "MASTER" ? BrainLevel::Master : BrainLevel::Classic;
    } else {
      replies.push_back("MESSAGE INFO quintrix_level takes classic or master, not \"" +
                        Quote(value) + "\"");
    }
  } else if (key == "QUINTRIX_IQ") {
    if (expect(0, 100)) BrainIQ = static_cast<int16_t>(number);
  } else if (key == "QUINTRIX_STRATEGY") {
    if (expect(0, 2)) BrainStrategy = static_cast<int16_t>(number);
  } else if (key == "QUINTRIX_DENSITY") {
    if (expect(0, 1)) BrainDensity = static_cast<int16_t>(number);
  } else if (key == "QUINTRIX_SEED") {
    if (expect(0, 16777216)) Randomize(static_cast<float>(number));
  }
  // Other keys (evaluate, folder, those of newer managers) mean nothing to this brain.
  if (key == "MAX_MEMORY" || key == "RULE" || key == "QUINTRIX_LEVEL") PrepareMaster();
}

// The position of a BOARD, once its DONE came: one ERROR and no move for a board with a bad
// line or a position that no game reaches, else the computer's move. A refused board leaves
// the game as it was.
void FinishBoard(std::vector<std::string>& replies) {
  int own = 0, opponent = 0;
  for (const auto& stone : BoardStones) ++(stone[2] == 1 ? own : opponent);
  if (!BoardProblem.empty()) {
    replies.push_back("ERROR " + BoardProblem +
                      (MoreBoardProblems > 0
                           ? " (and " + std::to_string(MoreBoardProblems) + " more bad lines)"
                           : std::string()) +
                      ": the BOARD is not taken");
  } else if (own != opponent && own + 1 != opponent) {
    // The computer is to move: it began and has as many stones, or it did not and has one fewer.
    replies.push_back("ERROR " + std::to_string(own) + " own stones and " +
                      std::to_string(opponent) +
                      " of the opponent's cannot arise with the computer to move: the BOARD is "
                      "not taken");
  } else if (RulePlayable(replies)) {
    ClearSessionBoard();
    // The side is settled before the stones go down, so each gets its player's code at once.
    BrainPlayer = own < opponent ? 2 : 1;
    for (const auto& stone : BoardStones) PutStone(stone[0], stone[1], stone[2] == 1);
    AnswerMove(replies);
  }
  BoardStones.clear();
}

// One line of a BOARD's stones: kept, or the reason it is bad noted for DONE.
void BoardLine(std::string_view line, std::vector<std::string>& replies) {
  if (Upper(line) == "DONE") {
    ReadingBoard = false;
    if (!DiscardingBoard) FinishBoard(replies);
    return;
  }
  if (DiscardingBoard) return;
  auto bad = [](const std::string& problem) {
    if (BoardProblem.empty()) {
      BoardProblem = problem;
    } else {
      ++MoreBoardProblems;
    }
  };
  int64_t xyf[3];
  if (!ParseNumbers(line, 0, INT32_MAX, xyf, 3)) {
    bad("a BOARD line is X,Y,F or DONE, not \"" + Quote(line) + "\"");
    return;
  }
  if (!OnBoard(xyf[0], xyf[1])) {
    bad(OffTheBoard(xyf[0], xyf[1]));
    return;
  }
  if (xyf[2] != 1 && xyf[2] != 2) {
    bad("a stone is 1 (own) or 2 (opponent's), not " + std::to_string(xyf[2]));
    return;
  }
  for (const auto& stone : BoardStones) {
    if (stone[0] == xyf[0] && stone[1] == xyf[1]) {
      bad(Cell(stone[0], stone[1]) + " is taken already");
      return;
    }
  }
  BoardStones.push_back(
      {static_cast<int>(xyf[0]), static_cast<int>(xyf[1]), static_cast<int>(xyf[2])});
}

// The commands that can follow a BOARD's stones only when its DONE was lost.
bool EndsUnfinishedBoard(const std::string& word) {
  static constexpr std::string_view Words[] = {"START", "RECTSTART", "RESTART", "BEGIN", "TURN",
                                               "BOARD", "TAKEBACK",  "INFO",    "ABOUT"};
  return std::find(std::begin(Words), std::end(Words), word) != std::end(Words);
}

void Command(std::string_view line, std::vector<std::string>& replies) {
  line = Trim(line);
  const size_t space = line.find_first_of(" \t");
  const std::string word = Upper(line.substr(0, space));
  if (ReadingBoard) {
    if (word == "END") {
      Ended = true;
      return;
    }
    if (!EndsUnfinishedBoard(word)) {
      if (!line.empty()) BoardLine(line, replies);
      return;
    }
    // A manager that starts anew in the middle of a BOARD is obeyed, or every later command
    // would be refused as a bad stone; the unfinished board is dropped, the game stays as it was.
    ReadingBoard = false;
    BoardStones.clear();
    BoardProblem.clear();
    MoreBoardProblems = 0;
    if (!DiscardingBoard) {
      replies.push_back("ERROR " + word + " before DONE: the unfinished BOARD is not taken");
    }
  }
  if (line.empty()) return;
  const std::string_view args =
      space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
  auto noArguments = [&]() {
    if (args.empty()) return true;
    replies.push_back("ERROR " + word + " takes no arguments");
    return false;
  };

  if (word == "START") {
    int64_t size = 0;
    if (!ParseNumber(args, 0, INT32_MAX, size)) {
      replies.push_back("ERROR START takes the board's size, not \"" + Quote(args) + "\"");
      return;
    }
    StartBoard(size, size, replies);
    PrepareMaster();
  } else if (word == "RECTSTART") {
    int64_t size[2];
    if (!ParseNumbers(args, 0, INT32_MAX, size, 2)) {
      replies.push_back("ERROR RECTSTART takes WIDTH,HEIGHT, not \"" + Quote(args) + "\"");
      return;
    }
    StartBoard(size[0], size[1], replies);
    PrepareMaster();
  } else if (word == "RESTART") {
    if (!noArguments() || !NeedBoard(replies)) return;
    ClearSessionBoard();
    replies.push_back("OK");
  } else if (word == "BEGIN") {
    if (!noArguments() || !NeedBoard(replies) || !RulePlayable(replies)) return;
    AnswerMove(replies);
  } else if (word == "TURN") {
    int x = 0, y = 0;
    if (!NeedBoard(replies) || !RulePlayable(replies) || !ParseCell(args, "TURN", x, y, replies))
      return;
    if (HoldsStone(x, y)) {
      replies.push_back("ERROR " + Cell(x, y) + " is taken already");
      return;
    }
    PutStone(x, y, false);
    AnswerMove(replies);
  } else if (word == "BOARD") {
    if (!noArguments()) return;
    ReadingBoard = true;
    BoardStones.clear();
    BoardProblem.clear();
    MoreBoardProblems = 0;
    DiscardingBoard = !NeedBoard(replies);
  } else if (word == "TAKEBACK") {
    int x = 0, y = 0;
    if (!NeedBoard(replies) || !ParseCell(args, "TAKEBACK", x, y, replies)) return;
    if (!HoldsStone(x, y)) {
      replies.push_back("ERROR " + Cell(x, y) + " holds no stone");
      return;
    }
    // As in the game's own take-back, the freed cell stays a candidate for the computer.
    --(FieldCell(x, y) == BrainPlayer ? OwnStones : OpponentStones);
    SetFieldCell(x, y, FreeNear);
    --StoneCount;
    replies.push_back("OK");
  } else if (word == "INFO") {
    Info(args, replies);
  } else if (word == "END") {
    Ended = true;
  } else if (word == "YXSTOP") {
    // A stop for a move already answered: nothing is left to stop.
  } else if (word == "ABOUT") {
    replies.push_back(std::string("name=\"QUINTRIX ") + LevelName() + "\", version=\"" +
                      QUINTRIX_VERSION
                      "\", author=\"The Quintrix Team\", country=\"unknown\", "
                      "www=\"www.quintrix.example\", email=\"team@quintrix.example\"");
  } else {
    replies.push_back("UNKNOWN command " + Quote(line.substr(0, space)));
  }
}

void CompleteLine(std::vector<std::string>& replies) {
  if (PendingTooLong) {
    replies.push_back("ERROR a line longer than " + std::to_string(LongestLine) +
                      " characters is not read");
  } else {
    Command(Pending, replies);
  }
  Pending.clear();
  PendingTooLong = false;
}

}  // namespace

const Field& BrainField() {
  return SessionField;
}

void BrainReset(BrainLevel level) {
  BoardWidth = BoardHeight = 0;
  BrainPlayer = 1;
  OwnStones = OpponentStones = 0;
  BrainRule = 0;
  BrainIQ = 100, BrainStrategy = 2, BrainDensity = 1;
  Level = level;
  Clock = MasterClock();
  ClockGiven = false;
  MostNodes = 0;
  MostDepth = 0;
  Master.Forget();
  Master.SetTableBytes(MasterPlayer::DefaultTableBytes);
  ReadingBoard = DiscardingBoard = false;
  BoardStones.clear();
  BoardProblem.clear();
  MoreBoardProblems = 0;
  Pending.clear();
  PendingTooLong = AfterCarriageReturn = Ended = false;
}

void BrainSetInterruption(std::function<bool()> interrupted) {
  Interrupted = std::move(interrupted);
}

bool BrainFeed(std::string_view bytes, std::vector<std::string>& replies) {
  for (const char ch : bytes) {
    if (Ended) break;
    const bool lfAfterCr = ch == '\n' && AfterCarriageReturn;
    AfterCarriageReturn = ch == '\r';
    if (lfAfterCr) continue;  // the second half of CR LF
    if (ch == '\r' || ch == '\n') {
      CompleteLine(replies);
    } else if (Pending.size() < LongestLine) {
      Pending += ch;
    } else {
      PendingTooLong = true;
    }
  }
  return !Ended;
}

void BrainFeedEnd(std::vector<std::string>& replies) {
  if (!Ended && (!Pending.empty() || PendingTooLong)) CompleteLine(replies);
}
