#include "platform/pc/keyboard.h"

#include <algorithm>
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

std::string TakeKeyOf(const std::vector<std::string>& wanted) {
  const auto key = std::find_first_of(Keys.begin(), Keys.end(), wanted.begin(), wanted.end());
  if (key == Keys.end()) return {};
  std::string taken = *key;
  Keys.erase(key);
  return taken;
}

void KeyboardHostPush(const std::string& key) {
  // The BIOS buffer holds 15 keys; what comes beyond is lost, as on the PC.
  if (Keys.size() < 15 && !key.empty()) Keys.push_back(key);
}

void KeyboardHostClear() {
  Keys.clear();
}
