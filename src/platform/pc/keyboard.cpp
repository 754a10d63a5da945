#include "platform/pc/keyboard.h"

#include <deque>

#include "platform/host/backend.h"

namespace {
std::deque<std::string> Keys;
}

std::string InKey() {
  Poll(PollKind::Keyboard);
  if (Keys.empty()) return {};
  std::string key = Keys.front();
  Keys.pop_front();
  return key;
}

void KeyboardHostPush(const std::string& key) {
  // The BIOS buffer holds 15 keys; what comes beyond is lost, as on the PC.
  if (Keys.size() < 15 && !key.empty()) Keys.push_back(key);
}

void KeyboardHostClear() {
  Keys.clear();
}
