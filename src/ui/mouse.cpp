#include "ui/mouse.h"

#include "platform/host/host.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"

MouseReading MouseState{};

namespace {
// Stands for the interrupt-calling routine the DOS game loaded; here the driver is called
// directly, but a call before loading still fails the way it did there.
bool MouseCallerLoaded = false;
}  // namespace

void LoadMouseCaller() {
  MouseCallerLoaded = true;
}

uint16_t CallMouseInterrupt(int number, uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  if (!MouseCallerLoaded) {
    PrintLine(" ERROR: Could not load mouse!");
    ReportToTerminal(" ERROR: Could not load mouse!");
    EndProgram(1);
  }
  if (number == 0x33) MouseDriver(ax, bx, cx, dx);
  return ax;
}

void InitMouse() {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  CallMouseInterrupt(0x33, ax, bx, cx, dx);
  ax = 10, bx = 0, cx = 0xFFFF, dx = 0xFF00;
  CallMouseInterrupt(0x33, ax, bx, cx, dx);
}

void ShowMouse(int visible) {
  uint16_t ax = visible ? 1 : 2, bx = 0, cx = 0, dx = 0;
  CallMouseInterrupt(0x33, ax, bx, cx, dx);
}

void ReadMouse() {
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  CallMouseInterrupt(0x33, ax, bx, cx, dx);
  MouseState.Buttons = static_cast<float>(bx);
  MouseState.Column = static_cast<float>(static_cast<int16_t>(cx)) / 8 + 1;
  MouseState.Row = static_cast<float>(static_cast<int16_t>(dx)) / 8 + 1;
}

void SetMouseRangeX(int minimum, int maximum) {
  uint16_t ax = 7, bx = 0;
  uint16_t cx = static_cast<uint16_t>(2 * minimum - 2), dx = static_cast<uint16_t>(2 * maximum - 2);
  CallMouseInterrupt(0x33, ax, bx, cx, dx);
}

void SetMouseRangeY(int minimum, int maximum) {
  uint16_t ax = 8, bx = 0;
  uint16_t cx = static_cast<uint16_t>(minimum - 2), dx = static_cast<uint16_t>(maximum - 2);
  CallMouseInterrupt(0x33, ax, bx, cx, dx);
}
