// The mouse driver's state and functions, shared by both backends: the backends only report
// where the host pointer is and which buttons are down.
#include <algorithm>

#include "platform/host/backend.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"

namespace {

int X = 320, Y = 100;
int Buttons = 0;
int MinX = 0, MaxX = 639, MinY = 0, MaxY = 199;
// The driver shows the pointer while this counter is 0; a reset leaves it at -1 (hidden).
int ShowCounter = -1;

void Clamp() {
  X = std::clamp(X, MinX, MaxX);
  Y = std::clamp(Y, MinY, MaxY);
}

}  // namespace

void MouseDriver(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  switch (ax) {
    case 0:  // reset: pointer hidden, centred, full ranges
      MinX = 0, MaxX = 639, MinY = 0, MaxY = 199;
      X = 320, Y = 100;
      ShowCounter = -1;
      ax = 0xFFFF;
      bx = 3;
      break;
    case 1:
      if (ShowCounter < 0) ++ShowCounter;
      break;
    case 2:
      --ShowCounter;
      break;
    case 3:
      Poll(PollKind::Mouse);
      bx = static_cast<uint16_t>(Buttons);
      cx = static_cast<uint16_t>(X);
      dx = static_cast<uint16_t>(Y);
      break;
    case 7:
    case 8: {
      int low = static_cast<int16_t>(cx), high = static_cast<int16_t>(dx);
      if (low > high) std::swap(low, high);
      (ax == 7 ? MinX : MinY) = low;
      (ax == 7 ? MaxX : MaxY) = high;
      Clamp();
      break;
    }
    default:  // 10, the text pointer, has nothing to do in graphics
      break;
  }
}

bool MousePointerVisible() {
  return ShowCounter >= 0;
}
int MouseDriverX() {
  return X;
}
int MouseDriverY() {
  return Y;
}
int MouseDriverButtons() {
  return Buttons;
}

void MouseHostMove(int driverX, int driverY) {
  X = driverX;
  Y = driverY;
  Clamp();
}

void MouseHostButtons(int buttons) {
  Buttons = buttons & 7;
}

int MouseUnitsPerPixelX() {
  return ScreenWidth() >= 640 ? 1 : 2;
}
