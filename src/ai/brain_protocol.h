// The computer player as a brain for board programs and match runners: the five-in-a-row brain
// protocol (version 2) read line by line, answered line by line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/field.h"

// A fresh session: no board yet, the game's own computer settings (IQ 100, Offensive, density
// on), nothing pending. The random generator is left as it is.
void BrainReset();
// The session's field: the board the manager started, the brain's stones and the opponent's
// with their players' codes.
const Field& BrainField();
// Feeds bytes of the manager's input. Every line completed by them (ended by CR LF, LF or CR)
// is answered at once; each reply line, without its line end, is added to replies. Returns false
// once END has been read: the lines after it are not looked at.
bool BrainFeed(std::string_view bytes, std::vector<std::string>& replies);
// The input has ended: a last line without a line end is answered too.
void BrainFeedEnd(std::vector<std::string>& replies);
