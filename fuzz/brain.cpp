// The brain's input: any bytes, read in pieces of any size, are answered without a fault, and every
// move it names is a cell of its board that now holds its stone.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ai/brain_protocol.h"
#include "core/field.h"
#include "fuzzing.h"
#include "platform/pc/clock.h"

namespace {

void CheckMoves(const std::vector<std::string>& replies) {
  for (const std::string& reply : replies) {
    int x = 0, y = 0;
    char rest = 0;
    if (std::sscanf(reply.c_str(), "%d,%d%c", &x, &y, &rest) != 2) continue;
    const Field& field = BrainField();
    const bool onBoard = x >= 0 && y >= 0 && x < field.Columns() && y < field.Rows();
    if (!onBoard || (field(x + 1, y + 1) != 1 && field(x + 1, y + 1) != 2)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BrainReset();
  Randomize(1);
  // The first byte says how many bytes each read of the manager's lines brings at most; a read
  // ends with a line end, so that each move is checked before the next line can change the board.
  FuzzInput input{data, size};
  const size_t piece = 1 + input.Byte() % 64u;
  const std::vector<uint8_t> rest = input.Rest();
  const std::string_view bytes(reinterpret_cast<const char*>(rest.data()), rest.size());
  bool more = true;
  for (size_t at = 0; more && at < bytes.size();) {
    const size_t lineEnd = bytes.find_first_of("\r\n", at);
    const size_t end =
        std::min(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1, at + piece);
    std::vector<std::string> replies;
    more = BrainFeed(bytes.substr(at, end - at), replies);
    CheckMoves(replies);
    at = end;
  }
  std::vector<std::string> replies;
  BrainFeedEnd(replies);
  CheckMoves(replies);
  return 0;
}
