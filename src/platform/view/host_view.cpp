#include "platform/view/host_view.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/host/window_options.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"

namespace {

std::vector<uint32_t> Frame;  // the screen with the pointer drawn over it
bool Composed = false;
uint64_t ShownGeneration = 0;
int ShownPointerX = 0, ShownPointerY = 0;
bool ShownPointer = false;

// A game that keeps polling reads every change of the buttons at least twice, even a press and
// release that arrive together (a touchpad tap): the game's wait takes its first reading as the
// state to compare with, so a press seen only there would be lost. Later changes wait here until
// two mouse polls have passed. What happened while the game was busy elsewhere for longer than
// HoldLimit is history, as it was for the PC's driver: the latest state wins.
std::deque<int> PendingButtons;
constexpr size_t MaxPendingButtons = 32;
constexpr int64_t HoldLimit = 50000;  // microseconds
int HostButtons = 0;
int ReadsOfButtons = 2;  // mouse polls since the buttons last changed for the game
int64_t ButtonsAppliedAt = 0;
int64_t LastPollEnd = 0;
bool GameWasAway = false;  // the time since the last poll exceeds HoldLimit

// The mouse driver's arrow, one character per screen pixel: '#' outline, 'o' fill.
constexpr int ArrowWidth = 11, ArrowHeight = 19;
// clang-format off
constexpr const char* Arrow[ArrowHeight] = {
    "#          ",
    "##         ",
    "#o#        ",
    "#oo#       ",
    "#ooo#      ",
    "#oooo#     ",
    "#ooooo#    ",
    "#oooooo#   ",
    "#ooooooo#  ",
    "#oooooooo# ",
    "#ooooooooo#",
    "#oooooo####",
    "#ooo#oo#   ",
    "#oo##oo#   ",
    "#o#  #oo#  ",
    "##   #oo#  ",
    "#     #oo# ",
    "      #oo# ",
    "       ##  ",
};
// clang-format on

// Latin-1 characters typed on the host as the DOS code page has them (0: not there).
constexpr uint8_t Latin1ToCodePage437[96] = {
    0xFF, 0xAD, 0x9B, 0x9C, 0,    0x9D, 0,    0,    0,    0,    0xA6, 0xAE, 0xAA, 0,    0,    0,
    0xF8, 0xF1, 0xFD, 0,    0,    0xE6, 0,    0xFA, 0,    0,    0xA7, 0xAF, 0xAC, 0xAB, 0,    0xA8,
    0,    0,    0,    0,    0x8E, 0x8F, 0x92, 0x80, 0,    0x90, 0,    0,    0,    0,    0,    0,
    0,    0xA5, 0,    0,    0,    0,    0x99, 0,    0,    0,    0,    0,    0x9A, 0,    0,    0xE1,
    0x85, 0xA0, 0x83, 0,    0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0,    0xA4, 0x95, 0xA2, 0x93, 0,    0x94, 0xF6, 0,    0x97, 0xA3, 0x96, 0x81, 0,    0,    0x98,
};

int FloorDivide(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int PointerPixelX() {
  return FloorDivide(MouseDriverX(), MouseUnitsPerPixelX());
}

// The arrow's tip at screen pixel (x0, y0) of the w x h frame.
void DrawPointer(int x0, int y0, int w, int h) {
  for (int y = 0; y < ArrowHeight; ++y) {
    for (int x = 0; x < ArrowWidth; ++x) {
      const char c = Arrow[y][x];
      const int sx = x0 + x, sy = y0 + y;
      if (c == ' ' || sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
      Frame[static_cast<size_t>(sy) * w + sx] = c == '#' ? 0x000000 : 0xFFFFFF;
    }
  }
}

void ApplyButtons(int buttons, int64_t now) {
  MouseHostButtons(buttons);
  ReadsOfButtons = 0;
  ButtonsAppliedAt = now;
}

void CatchUpButtons() {
  PendingButtons.clear();
  MouseHostButtons(HostButtons);
  ReadsOfButtons = 2;
}

}  // namespace

float PixelHeight(int height) {
  return height == 200 || height == 400 ? 1.2f : 1.0f;
}

PictureArea FitPicture(int outW, int outH) {
  const int w = ScreenWidth(), h = ScreenHeight();
  if (WholePixelScaling) {
    const int n = std::max(1, std::min(outW / w, outH / h));
    return {(outW - n * w) / 2, (outH - n * h) / 2, n * w, n * h};
  }
  const float tall = PixelHeight(h);
  const float scale = std::min(static_cast<float>(outW) / w, outH / (h * tall));
  const int pw = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * tall * scale)));
  return {(outW - pw) / 2, (outH - ph) / 2, pw, ph};
}

const uint32_t* ComposeFrame(int& width, int& height) {
  const uint32_t* pixels = RenderVisibleScreen(width, height);
  Frame.assign(pixels, pixels + static_cast<size_t>(width) * height);
  ShownPointer = MousePointerVisible();
  ShownPointerX = PointerPixelX();
  ShownPointerY = MouseDriverY();
  if (ShownPointer) DrawPointer(ShownPointerX, ShownPointerY, width, height);
  ShownGeneration = ScreenGeneration();
  Composed = true;
  return Frame.data();
}

bool FrameOutdated() {
  if (!Composed || ShownGeneration != ScreenGeneration()) return true;
  if (MousePointerVisible() != ShownPointer) return true;
  return ShownPointer && (PointerPixelX() != ShownPointerX || MouseDriverY() != ShownPointerY);
}

bool MoveHostPointer(double x, double y, const PictureArea& area) {
  const double px = (x - area.x) * ScreenWidth() / area.w;
  const double py = (y - area.y) * ScreenHeight() / area.h;
  MouseHostMove(static_cast<int>(std::floor(px * MouseUnitsPerPixelX())),
                static_cast<int>(std::floor(py)));
  return x >= area.x && y >= area.y && x < area.x + area.w && y < area.y + area.h;
}

void TypeHostText(const char* text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    uint32_t c = *s++;
    if (c >= 0x80) {
      const bool latin1 = (c == 0xC2 || c == 0xC3) && (*s & 0xC0) == 0x80;
      if (latin1) c = ((c & 0x1F) << 6) | (*s++ & 0x3F);
      while ((*s & 0xC0) == 0x80) ++s;  // the rest of a character beyond Latin-1
      if (!latin1) continue;
    }
    uint8_t code = 0;
    if (c >= 0x20 && c < 0x7F) code = static_cast<uint8_t>(c);
    if (c >= 0xA0) code = Latin1ToCodePage437[c - 0xA0];
    if (code != 0) KeyboardHostPush(std::string(1, static_cast<char>(code)));
  }
}

void ChangeHostButtons(int buttons, int64_t now) {
  HostButtons = buttons;
  if (GameWasAway) {
    CatchUpButtons();
  } else if (ReadsOfButtons >= 2 && PendingButtons.empty()) {
    ApplyButtons(buttons, now);
  } else if (PendingButtons.size() < MaxPendingButtons) {
    PendingButtons.push_back(buttons);
  } else {
    PendingButtons.back() = buttons;
  }
}

void HostButtonsPollStart(int64_t now) {
  GameWasAway = now - LastPollEnd > HoldLimit;
  if (ReadsOfButtons < 2 && now - ButtonsAppliedAt > HoldLimit) CatchUpButtons();
  if (ReadsOfButtons >= 2 && !PendingButtons.empty()) {
    ApplyButtons(PendingButtons.front(), now);
    PendingButtons.pop_front();
  }
}

void HostButtonsPollEnd(PollKind kind, int64_t now) {
  if (kind == PollKind::Mouse && ReadsOfButtons < 2) ++ReadsOfButtons;
  LastPollEnd = now;
}
