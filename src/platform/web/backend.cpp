// The web backend: shows the visible screen on the page's canvas, turns the page's mouse and
// keyboard into the driver's and the BIOS's input as the window does, and lets the browser run
// while the game waits: the polls sleep through Asyncify, which hands the browser its turn.
#include "platform/host/backend.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/host/host.h"
#include "platform/host/window_options.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "platform/view/host_view.h"
#include "platform/view/poll_rhythm.h"
#include "platform/web/web.h"

namespace {

// The window's rhythm (poll_rhythm.h). A busy game gives the browser its turn once a frame, or
// the page would not draw nor hear the player. The page wakes the game at every event, so after
// a second of nothing the sleeps grow to LongSleepMs, still less than a tick of the game's
// clock, and a waiting game costs the tab under 1 % of a core.
constexpr int64_t FrameInterval = 16667;
constexpr int LongSleepMs = 50;

uint64_t SeenAnswers = 0;
PageSettings Settings{};
bool Running = false;

int64_t NowMicroseconds() {
  return static_cast<int64_t>(emscripten_get_now() * 1000.0);
}

PictureArea PictureRect() {
  int size[2] = {1, 1};
  quintrix_output_size(size);
  return FitPicture(size[0], size[1]);
}

void Present() {
  int w = 0, h = 0;
  const uint32_t* frame = ComposeFrame(w, h);
  const PictureArea area = PictureRect();
  quintrix_present(frame, w, h, area.x, area.y, area.w, area.h);
}

void MovePointer(double x, double y) {
  quintrix_show_host_cursor(MoveHostPointer(x, y, PictureRect()) ? 0 : 1);
}

void PressKey(const std::string& name, bool alt) {
  if (name == "Enter" && alt) return;  // the page's fullscreen switch
  if (const std::string code = BiosKeyCode(KeyNames::Page, name); !code.empty()) {
    KeyboardHostPush(code);
    return;
  }
  // A key with text has a name of one character.
  const auto length = name.size();
  const auto lead = static_cast<unsigned char>(name[0]);
  const size_t expected = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length == expected) TypeHostText(name.c_str());
}

void Screenshot() {
  int w = 0, h = 0;
  const uint32_t* pixels = RenderVisibleScreen(w, h);
  quintrix_download_png(pixels, w, h);
}

// The page shows the answers of a question that waits for a key as buttons.
void OfferAnswers() {
  if (KeysAskedForGeneration() == SeenAnswers) return;
  SeenAnswers = KeysAskedForGeneration();
  std::string lines;
  for (const KeyAnswer& answer : KeysAskedFor())
    lines += answer.key + "\t" + std::to_string(answer.row) + "\t" + answer.text + "\n";
  quintrix_offer_answers(lines.c_str());
}

// The settings panel's change ("key=value"), or its question for the options (""): the panel
// hears back the options as they stand. A change shows at once, as the window's options do.
void ChangeOption(const std::string& change) {
  std::string problem;
  const size_t equals = change.find('=');
  if (equals != std::string::npos && Settings.change &&
      Settings.change(change.substr(0, equals), change.substr(equals + 1), problem))
    ApplyWindowOptions();
  const std::string values = Settings.values ? Settings.values() : std::string();
  quintrix_show_options(values.c_str(), problem.c_str());
}

void HandleEvents() {
  OfferAnswers();
  double numbers[3];
  char text[64];
  while (const int kind = quintrix_take_event(numbers, text, sizeof text)) {
    switch (kind) {
      case WebPointerMove:
        MovePointer(numbers[0], numbers[1]);
        break;
      case WebButtons:
        MovePointer(numbers[1], numbers[2]);
        ChangeHostButtons(static_cast<int>(numbers[0]), NowMicroseconds());
        NoteHostActivity(NowMicroseconds());
        break;
      case WebKey:
        PressKey(text, numbers[0] != 0);
        NoteHostActivity(NowMicroseconds());
        break;
      case WebScreenshot:
        Screenshot();
        break;
      case WebResize:
        RedrawPicture();
        break;
      case WebHide:
        KeepForClose();
        break;
      case WebOption:
        ChangeOption(text);
        break;
      case WebClose:
        ForcedEnd();
        break;
      default:
        break;
    }
  }
}

}  // namespace

int RunWebGame(void (*program)(), const PageSettings& settings) {
  Settings = settings;
  // The data files were unpacked into a folder that anyone may write, as Emscripten makes them;
  // installed, the folder is the system's alone, and the game trusts no other.
  chmod(QUINTRIX_DATA_DIR, 0755);
  NoteHostActivity(NowMicroseconds());
  Running = true;
  int status = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  Running = false;
  Present();
  return status;
}

namespace {

// The page fills the browser's window; it cannot take the screen by itself (only a key or a
// click of the player's can), so of the window's options the scaling alone applies.
void ApplyOptions() {
  RedrawPicture();
}

int64_t PageMillisecondsSinceMidnight() {
  const auto ms = static_cast<int64_t>(quintrix_ms_since_midnight());
  return std::clamp<int64_t>(ms, 0, 86399999);
}

// The browser runs meanwhile.
void Sleep(int ms) {
  quintrix_sleep(ms);
}

void PagePoll(PollKind kind) {
  // The page is being left: the forced end saves without sleeping, or the browser would never
  // hand the game its turn back.
  if (!Running || ForcedEndRunning()) return;
  PollInRhythm({NowMicroseconds, HandleEvents, Present, Sleep, FrameInterval, LongSleepMs}, kind);
}

}  // namespace

// The page plays its music through the page's own synthesizer: no audio device of ours.
const Backend PageBackend{
    PagePoll, PageMillisecondsSinceMidnight, nullptr, nullptr, nullptr, nullptr, ApplyOptions};
