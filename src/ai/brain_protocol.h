// The computer player as a brain for board programs and match runners: the five-in-a-row brain
// protocol (version 2) read line by line, answered line by line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/field.h"

// Who chooses the brain's moves: the game's own computer player (classic) or the searching one
// (master). INFO quintrix_level switches between them.
enum class BrainLevel { Classic, Master };

// A fresh session at the level: no board yet, the game's own computer settings (IQ 100,
// Offensive, density on), no limits from the manager, nothing pending. The random generator is
// left as it is.
void BrainReset(BrainLevel level = BrainLevel::Classic);
// The master asks this a few times a millisecond while it thinks: true (a YXSTOP or END behind
// the command being answered, say) ends the thinking with the best move found so far. Kept
// across resets; none by default.
void BrainSetInterruption(std::function<bool()> interrupted);
// The session's field: the board the manager started, the brain's stones and the opponent's
// with their players' codes.
const Field& BrainField();
// Feeds bytes of the manager's input. Every line completed by them (ended by CR LF, LF or CR)
// is answered at once; each reply line, without its line end, is added to replies. Returns false
// once END has been read: the lines after it are not looked at.
bool BrainFeed(std::string_view bytes, std::vector<std::string>& replies);
// The input has ended: a last line without a line end is answered too.
void BrainFeedEnd(std::vector<std::string>& replies);
