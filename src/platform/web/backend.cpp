// The web backend: shows the visible screen on the page's canvas, turns the page's mouse and
// keyboard into the driver's and the BIOS's input as the window does, and lets the browser run
// while the game waits: the polls sleep through Asyncify, which hands the browser its turn.
#include "platform/host/backend.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/host/host.h"
#include "platform/host/host_view.h"
#include "platform/host/window_options.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "platform/web/web.h"

namespace {

// The window's rhythm: pump at most once a millisecond, sleep up to SleepMs once nothing has
// happened for IdleAfter. A busy game still gives the browser its turn once a frame, or the
// page would not draw nor hear the player. The page wakes the game at every event, so after
// LongIdleAfter of nothing the sleeps grow to LongSleepMs, still less than a tick of the game's
// clock, and a waiting game costs the tab under 1 % of a core.
constexpr int64_t PumpInterval = 1000;  // microseconds
constexpr int64_t IdleAfter = 3000;     // microseconds
constexpr int64_t LongIdleAfter = 1000000;
constexpr int64_t FrameInterval = 16667;
constexpr int SleepMs = 10;
constexpr int LongSleepMs = 50;

int64_t LastPump = -PumpInterval;
int64_t LastActivity = 0;
int64_t LastPresent = -1000000;
int64_t LastYield = 0;
uint64_t SeenGeneration = 0;
bool Redraw = true;
bool Running = false;

// Keys without text, by the page's key names: the BIOS codes the window gives for them.
struct KeyCode {
  const char* name;
  char code[3];
};
constexpr KeyCode Keys[] = {
    {"Enter", "\r"},         {"Escape", "\x1b"},       {"Backspace", "\b"},
    {"Tab", "\t"},           {"ArrowUp", "\0\x48"},    {"ArrowDown", "\0\x50"},
    {"ArrowLeft", "\0\x4B"}, {"ArrowRight", "\0\x4D"}, {"Home", "\0\x47"},
    {"End", "\0\x4F"},       {"PageUp", "\0\x49"},     {"PageDown", "\0\x51"},
    {"Insert", "\0\x52"},    {"Delete", "\0\x53"},     {"F1", "\0\x3B"},
    {"F2", "\0\x3C"},        {"F3", "\0\x3D"},         {"F4", "\0\x3E"},
    {"F5", "\0\x3F"},        {"F6", "\0\x40"},         {"F7", "\0\x41"},
    {"F8", "\0\x42"},        {"F9", "\0\x43"},         {"F10", "\0\x44"},
    {"F11", "\0\x85"},       {"F12", "\0\x86"},
};

int64_t NowMicroseconds() {
  return static_cast<int64_t>(emscripten_get_now() * 1000.0);
}

PictureArea PictureRect() {
  int size[2] = {1, 1};
  quintrix_output_size(size);
  return FitPicture(size[0], size[1]);
}

void Present(int64_t now) {
  int w = 0, h = 0;
  const uint32_t* frame = ComposeFrame(w, h);
  const PictureArea area = PictureRect();
  quintrix_present(frame, w, h, area.x, area.y, area.w, area.h);
  Redraw = false;
  LastPresent = now;
}

void MovePointer(double x, double y) {
  quintrix_show_host_cursor(MoveHostPointer(x, y, PictureRect()) ? 0 : 1);
}

void PressKey(const std::string& name, bool alt) {
  if (name == "Enter" && alt) return;  // the page's fullscreen switch
  for (const KeyCode& k : Keys) {
    if (name == k.name) {
      KeyboardHostPush(std::string(k.code, k.code[0] == '\0' ? 2 : 1));
      return;
    }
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

void HandleEvents() {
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
        LastActivity = NowMicroseconds();
        break;
      case WebKey:
        PressKey(text, numbers[0] != 0);
        LastActivity = NowMicroseconds();
        break;
      case WebScreenshot:
        Screenshot();
        break;
      case WebResize:
        Redraw = true;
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

int RunWebGame(void (*program)()) {
  // The data files were unpacked into a folder that anyone may write, as Emscripten makes them;
  // installed, the folder is the system's alone, and the game trusts no other.
  chmod(QUINTRIX_DATA_DIR, 0755);
  LastActivity = NowMicroseconds();
  Running = true;
  int status = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  Running = false;
  Present(NowMicroseconds());
  return status;
}

namespace {

// The page fills the browser's window; it cannot take the screen by itself (only a key or a
// click of the player's can), so of the window's options the scaling alone applies.
void ApplyOptions() {
  Redraw = true;
}

int64_t PageMillisecondsSinceMidnight() {
  const auto ms = static_cast<int64_t>(quintrix_ms_since_midnight());
  return std::clamp<int64_t>(ms, 0, 86399999);
}

void PagePoll(PollKind kind) {
  if (!Running) return;
  const int64_t now = NowMicroseconds();
  HostButtonsPollStart(now);
  // A waiting game sleeps at every poll: it must not spin between its sleeps.
  const bool idle = now - LastActivity >= IdleAfter;
  // The page is being left: the forced end runs without sleeping.
  if ((idle || now - LastPump >= PumpInterval) && !ForcedEndRunning()) {
    LastPump = now;
    if (ScreenGeneration() != SeenGeneration) {
      SeenGeneration = ScreenGeneration();
      LastActivity = now;
    }
    const bool outdated = Redraw || FrameOutdated();
    if (outdated && now - LastPresent >= FrameInterval) Present(now);

    int sleep = -1;
    if (idle) {
      sleep = now - LastActivity >= LongIdleAfter ? LongSleepMs : SleepMs;
      if (Redraw || FrameOutdated())
        sleep = static_cast<int>(
            std::clamp<int64_t>((LastPresent + FrameInterval - now + 999) / 1000, 0, sleep));
    } else if (now - LastYield >= FrameInterval) {
      sleep = 0;
    }
    if (sleep >= 0) {
      quintrix_sleep(sleep);
      LastYield = NowMicroseconds();
    }
    HandleEvents();
  }
  HostButtonsPollEnd(kind, NowMicroseconds());
}

}  // namespace

// The page plays its music through the page's own synthesizer: no audio device of ours.
const Backend PageBackend{
    PagePoll, PageMillisecondsSinceMidnight, nullptr, nullptr, nullptr, nullptr, ApplyOptions};
