// Compiles the readable FM instrument bank (data/fm_bank.txt) into QUINTRIX.FMB with the game's
// own encoder, so the file and the synthesizer's reader always agree.
//
// usage: fmbankgen fm_bank.txt QUINTRIX.FMB
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/fm_bank.h"
#include "platform/host/files.h"

namespace {

// Set once in main before the first parse, so Fail can name the input without every parser passing
// the path along.
std::string SourceName;

[[noreturn]] void Fail(int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", SourceName.c_str(), line, message.c_str());
  std::exit(1);
}

// Without a '#', find gives npos and substr keeps the whole line. "op 1 2 # x" yields three words,
// and a blank or comment-only line yields none, which main skips.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// strtol stops at the first character it can't use, so the test on end turns away "12x". Empty
// text needs its own test because it would otherwise read as 0. A value too large for long is
// clamped by strtol and then fails the range test.
int Number(const std::string& text, int low, int high, int line, const std::string& what) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high)
    Fail(line, what + " must be a number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not \"" + text + "\"");
  return static_cast<int>(v);
}

// An operator line: mult level attack decay sustain release wave ksl ksr hold vibrato tremolo.
FmOperator ParseOperator(const std::vector<std::string>& w, int line) {
  // The count includes the word "op" itself, so 12 numbers make 13 words. It must be checked
  // before the fixed indexes below are read.
  if (w.size() != 13) Fail(line, "an operator takes 12 numbers");
  const int mult = Number(w[1], 0, 15, line, "mult");
  const int level = Number(w[2], 0, 63, line, "level");
  const int attack = Number(w[3], 0, 15, line, "attack");
  const int decay = Number(w[4], 0, 15, line, "decay");
  const int sustain = Number(w[5], 0, 15, line, "sustain");
  const int release = Number(w[6], 0, 15, line, "release");
  const int wave = Number(w[7], 0, 7, line, "wave");
  const int ksl = Number(w[8], 0, 3, line, "ksl");
  const int ksr = Number(w[9], 0, 1, line, "ksr");
  const int hold = Number(w[10], 0, 1, line, "hold");
  const int vibrato = Number(w[11], 0, 1, line, "vibrato");
  const int tremolo = Number(w[12], 0, 1, line, "tremolo");
  FmOperator op;
  // The ranges enforced above keep the fields from running into each other. For example, tremolo
  // 1, vibrato 0, hold 1, ksr 0 and mult 2 give 128 + 32 + 2 = 0xA2.
  op.character = static_cast<uint8_t>(tremolo << 7 | vibrato << 6 | hold << 5 | ksr << 4 | mult);
  // The level fills the low six bits and ksl the top two, so ksl 2 with level 10 gives 0x8A.
  op.scaleLevel = static_cast<uint8_t>(ksl << 6 | level);
  op.attackDecay = static_cast<uint8_t>(attack << 4 | decay);
  op.sustainRelease = static_cast<uint8_t>(sustain << 4 | release);
  op.wave = static_cast<uint8_t>(wave);
  return op;
}

// The patch being read. A line of 0 means no patch has begun, and wantedOperators stays 0 until a
// connection line sets it. The operators count is also the index of the next free slot in the
// patch.
struct Draft {
  FmBankRecord record;
  int line = 0;
  int operators = 0;
  int wantedOperators = 0;
  bool hasNote = false;
};

// Checks what can only be known once a patch is complete, as its lines may come in any order. It
// runs at each new heading and once after the last line; the first heading finds an empty draft
// and returns at once. Errors point at the patch's heading line.
void Finish(const Draft& d, std::vector<FmBankRecord>& records) {
  if (d.line == 0) return;
  if (d.wantedOperators == 0) Fail(d.line, "the patch has no connection line");
  if (d.operators != d.wantedOperators)
    Fail(d.line, "the patch needs " + std::to_string(d.wantedOperators) + " operators, it has " +
                     std::to_string(d.operators));
  const bool drum =
      d.record.kind == FmPatchKind::Drum || d.record.kind == FmPatchKind::FallbackDrum;
  // Note 0 is a legal value, so a separate flag records whether a note line was seen.
  if (drum && !d.hasNote) Fail(d.line, "a drum needs the note it sounds at");
  records.push_back(d.record);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fmbankgen fm_bank.txt QUINTRIX.FMB\n");
    return 2;
  }
  SourceName = argv[1];
  std::ifstream in(argv[1]);
  if (!in) Fail(0, "cannot be read");
  std::vector<FmBankRecord> records;
  Draft d;
  // Held apart from the patch so that a connection line, which rebuilds the whole byte, can put
  // back a feedback value given before it.
  int feedback = 0;
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    ++number;
    const auto w = Words(text);
    if (w.empty()) continue;
    const std::string& key = w[0];
    if (key == "program" || key == "drum" || key == "fallback") {
      // The previous patch must be stored before the draft is reset on the next line.
      Finish(d, records);
      d = Draft{};
      d.line = number;
      feedback = 0;
      if (w.size() < 2) Fail(number, key + " needs a number or a kind");
      if (key == "program") {
        d.record.kind = FmPatchKind::Program;
        // The text counts programs from 1 to 128, the record from 0 to 127, so "program 1" is
        // stored as 0. Drum keys are stored unchanged.
        d.record.number = static_cast<uint8_t>(Number(w[1], 1, 128, number, "program") - 1);
      } else if (key == "drum") {
        d.record.kind = FmPatchKind::Drum;
        d.record.number = static_cast<uint8_t>(Number(w[1], 0, 127, number, "drum key"));
      } else if (w[1] == "program" || w[1] == "drum") {
        d.record.kind =
            w[1] == "program" ? FmPatchKind::FallbackProgram : FmPatchKind::FallbackDrum;
      } else {
        Fail(number, "fallback program or fallback drum");
      }
      continue;
    }
    if (d.line == 0) Fail(number, "\"" + key + "\" outside a patch");
    FmPatch& p = d.record.patch;
    if (key == "feedback" && w.size() == 2) {
      feedback = Number(w[1], 0, 7, number, "feedback");
      // Keeps the connection bit in case the connection line came first. Feedback 5 over a set bit
      // gives 5 * 2 + 1 = 11, the same byte as in the opposite order.
      p.connection[0] = static_cast<uint8_t>((p.connection[0] & 1) | feedback << 1);
    } else if (key == "connection" && w.size() == 2) {
      static const struct {
        const char* name;
        bool fourOp;
        int first, second;
      } ways[] = {{"fm", false, 0, 0},   {"am", false, 1, 0},   {"fm-fm", true, 0, 0},
                  {"am-fm", true, 1, 0}, {"fm-am", true, 0, 1}, {"am-am", true, 1, 1}};
      bool found = false;
      for (const auto& way : ways)
        if (w[1] == way.name) {
          found = true;
          p.fourOp = way.fourOp;
          p.connection[0] = static_cast<uint8_t>(feedback << 1 | way.first);
          p.connection[1] = static_cast<uint8_t>(way.second);
          // The operator count is compared with this only in Finish, since op lines may stand
          // before the connection line.
          d.wantedOperators = way.fourOp ? 4 : 2;
        }
      if (!found) Fail(number, "connection is fm, am, fm-fm, am-fm, fm-am or am-am");
    } else if (key == "transpose" && w.size() == 2) {
      p.transpose = static_cast<int8_t>(Number(w[1], -48, 48, number, "transpose"));
    } else if (key == "note" && w.size() == 2) {
      p.note = static_cast<uint8_t>(Number(w[1], 0, 127, number, "note"));
      d.hasNote = true;
    } else if (key == "op") {
      // Must come before the store below, which would otherwise use index 4.
      if (d.operators == 4) Fail(number, "a patch has at most four operators");
      p.op[d.operators++] = ParseOperator(w, number);
    } else {
      Fail(number, "unknown line \"" + key + "\"");
    }
  }
  // No heading follows the last patch, so it is checked and stored here.
  Finish(d, records);

  const Bytes bytes = EncodeFmBank(records);
  std::vector<FmBankRecord> check;
  std::string error;
  // Reads the encoded bytes back before anything is written, so a bank the decoder rejects never
  // reaches the output path.
  if (!DecodeFmBank(bytes, check, error)) Fail(0, error);
  // A failed write is said by the file code.
  return WriteFileAtomic(argv[2], bytes) ? 0 : 1;
}
