/*
 * Queues the keys a backend pushes and hands them out one at a time. InKey polls before it looks,
 * so a key pushed during that poll is returned by the same call, while TakeKeyOf searches the
 * queue as it stands. Beside the queue are a table from key names to BIOS codes and the answers of
 * a waiting question.
 */
#include "platform/pc/keyboard.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/host/backend.h"

namespace {

std::deque<std::string> Keys;

struct NamedKey {
  const char* shortName;
  const char* pageName;
  // Room for a zero, a scan code and the terminator.
  char code[3];
};
constexpr NamedKey NamedKeys[] = {
    {"ENTER", "Enter", "\r"},
    {"ESC", "Escape", "\x1b"},
    {"BACKSPACE", "Backspace", "\b"},
    {"TAB", "Tab", "\t"},
    {"SPACE", nullptr, " "},
    {"UP", "ArrowUp", "\0\x48"},
    {"DOWN", "ArrowDown", "\0\x50"},
    {"LEFT", "ArrowLeft", "\0\x4B"},
    {"RIGHT", "ArrowRight", "\0\x4D"},
    {"HOME", "Home", "\0\x47"},
    {"END", "End", "\0\x4F"},
    {"PGUP", "PageUp", "\0\x49"},
    {"PGDN", "PageDown", "\0\x51"},
    {"INS", "Insert", "\0\x52"},
    {"DEL", "Delete", "\0\x53"},
    {"F1", "F1", "\0\x3B"},
    {"F2", "F2", "\0\x3C"},
    {"F3", "F3", "\0\x3D"},
    {"F4", "F4", "\0\x3E"},
    {"F5", "F5", "\0\x3F"},
    {"F6", "F6", "\0\x40"},
    {"F7", "F7", "\0\x41"},
    {"F8", "F8", "\0\x42"},
    {"F9", "F9", "\0\x43"},
    {"F10", "F10", "\0\x44"},
    {"F11", "F11", "\0\x85"},
    {"F12", "F12", "\0\x86"},
};

std::vector<KeyAnswer> Answers;
uint64_t AnswersGeneration = 0;
}  // namespace

std::string InKey() {
  Poll(PollKind::Keyboard);
  if (Keys.empty()) return {};
  std::string key = Keys.front();
  Keys.pop_front();
  return key;
}

std::string TakeKeyOf(const std::vector<std::string>& wanted) {
  // The order of the queue decides, not that of wanted: with A and then B waiting, asking for B or
  // A takes A.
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

std::string BiosKeyCode(KeyNames names, std::string_view name) {
  for (const NamedKey& k : NamedKeys) {
    const char* own = names == KeyNames::Short ? k.shortName : k.pageName;
    // The length is given because an extended code begins with 0 and would read as an empty
    // string: UP gives the two bytes 0 and 48h, ENTER just one. A null name matches nothing.
    if (own && name == own) return std::string(k.code, k.code[0] == '\0' ? 2 : 1);
  }
  return {};
}

void AskForKeys(std::vector<KeyAnswer> answers) {
  Answers = std::move(answers);
  // Counts every call, even one that repeats the same answers, so a host can compare numbers
  // instead of lists.
  ++AnswersGeneration;
}

const std::vector<KeyAnswer>& KeysAskedFor() {
  return Answers;
}

uint64_t KeysAskedForGeneration() {
  return AnswersGeneration;
}
