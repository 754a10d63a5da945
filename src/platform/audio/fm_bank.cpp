#include "platform/audio/fm_bank.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr char Magic[4] = {'Q', 'F', 'M', 'B'};
constexpr uint8_t Version = 1;

bool OperatorFits(const FmOperator& op) {
  return op.wave <= 7;
}

bool PatchFits(const FmPatch& p) {
  if ((p.connection[0] & ~0x0F) != 0 || p.note > 127) return false;
  if (p.transpose < -48 || p.transpose > 48) return false;
  const int ops = p.fourOp ? 4 : 2;
  for (int k = 0; k < 4; ++k) {
    const FmOperator& op = p.op[k];
    if (k < ops && !OperatorFits(op)) return false;
    if (k >= ops && (op.character | op.scaleLevel | op.attackDecay | op.sustainRelease | op.wave))
      return false;
  }
  return p.fourOp ? (p.connection[1] & ~0x01) == 0 : p.connection[1] == 0;
}

}  // namespace

bool FmIsCarrier(const FmPatch& patch, int op) {
  const bool first = patch.connection[0] & 1;
  if (!patch.fourOp) return op == 1 || (first && op == 0);
  const bool second = patch.connection[1] & 1;
  // The four ways the chip joins four operators, by the two connection bits.
  if (op == 3) return true;
  if (op == 0) return first;
  if (op == 1) return !first && second;
  return first && second;
}

Bytes EncodeFmBank(const std::vector<FmBankRecord>& records) {
  Bytes bytes(Magic, Magic + 4);
  bytes.push_back(Version);
  bytes.push_back(0);
  bytes.push_back(static_cast<uint8_t>(records.size()));
  bytes.push_back(static_cast<uint8_t>(records.size() >> 8));
  for (const FmBankRecord& r : records) {
    const FmPatch& p = r.patch;
    bytes.insert(bytes.end(),
                 {static_cast<uint8_t>(r.kind), r.number, static_cast<uint8_t>(p.fourOp ? 1 : 0),
                  p.connection[0], p.connection[1], static_cast<uint8_t>(p.transpose), p.note, 0});
    for (const FmOperator& op : p.op)
      bytes.insert(bytes.end(),
                   {op.character, op.scaleLevel, op.attackDecay, op.sustainRelease, op.wave});
  }
  return bytes;
}

bool DecodeFmBank(const Bytes& bytes, std::vector<FmBankRecord>& records, std::string& error) {
  records.clear();
  if (bytes.size() < FmHeaderBytes || !std::equal(Magic, Magic + 4, bytes.begin())) {
    error = "not an FM bank";
    return false;
  }
  if (bytes[4] != Version) {
    error = "an FM bank of another version (" + std::to_string(bytes[4]) + ")";
    return false;
  }
  const size_t count = bytes[6] | bytes[7] << 8;
  if (count > FmMaxRecords || bytes.size() != FmHeaderBytes + count * FmRecordBytes) {
    error = "the FM bank's length does not match its " + std::to_string(count) + " patches";
    return false;
  }
  std::set<std::pair<int, int>> seen;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* b = bytes.data() + FmHeaderBytes + i * FmRecordBytes;
    FmBankRecord r;
    r.kind = static_cast<FmPatchKind>(b[0]);
    r.number = b[1];
    r.patch.fourOp = b[2] == 1;
    r.patch.connection[0] = b[3];
    r.patch.connection[1] = b[4];
    r.patch.transpose = static_cast<int8_t>(b[5]);
    r.patch.note = b[6];
    for (int k = 0; k < 4; ++k) {
      const uint8_t* o = b + 8 + 5 * k;
      r.patch.op[k] = FmOperator{o[0], o[1], o[2], o[3], o[4]};
    }
    const bool fallback =
        r.kind == FmPatchKind::FallbackProgram || r.kind == FmPatchKind::FallbackDrum;
    const bool known = fallback || r.kind == FmPatchKind::Program || r.kind == FmPatchKind::Drum;
    if (!known || b[2] > 1 || b[7] != 0 || r.number > (fallback ? 0 : 127) || !PatchFits(r.patch)) {
      error = "patch " + std::to_string(i + 1) + " of the FM bank is damaged";
      return false;
    }
    if (!seen.insert({b[0], r.number}).second) {
      error = "patch " + std::to_string(i + 1) + " of the FM bank repeats an earlier one";
      return false;
    }
    records.push_back(r);
  }
  for (const FmPatchKind kind : {FmPatchKind::FallbackProgram, FmPatchKind::FallbackDrum})
    if (!seen.count({static_cast<int>(kind), 0})) {
      error = "the FM bank has no fallback patches";
      records.clear();
      return false;
    }
  return true;
}
