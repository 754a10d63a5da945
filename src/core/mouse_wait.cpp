#include "core/mouse_wait.h"

#include <cmath>
#include <string>
#include <vector>

#include "music/songs.h"
#include "platform/pc/keyboard.h"
#include "ui/board_view.h"
#include "ui/mouse.h"

namespace {
// The arrows (extended keys), Enter and Space.
const std::vector<std::string> CursorKeys = {std::string("\0H", 2),
                                             std::string("\0P", 2),
                                             std::string("\0K", 2),
                                             std::string("\0M", 2),
                                             "\r",
                                             " "};

std::string WaitForMouse(bool orCursorKey) {
  ReadMouse();
  // Rounded halves go to the even neighbour; the fresh reals are compared with these.
  const float c0 = std::nearbyint(MouseState.Column);
  const float r0 = std::nearbyint(MouseState.Row);
  const float b0 = std::nearbyint(MouseState.Buttons);
  do {
    ReadMouse();
    if (SongFinished()) NextSong();
    if (orCursorKey) {
      std::string key = TakeKeyOf(CursorKeys);
      if (!key.empty()) return key;
    }
  } while (MouseState.Column == c0 && MouseState.Row == r0 && MouseState.Buttons == b0);
  return {};
}
}  // namespace

void WaitMouseEvent() {
  WaitForMouse(false);
}

std::string WaitMouseEventOrCursorKey() {
  return WaitForMouse(KeyboardCursor);
}

void WaitMouseRelease() {
  do {
    ReadMouse();
  } while (MouseState.Buttons != 0);
}

ClickPosition WaitLeftClick() {
  do {
    WaitMouseEvent();
  } while (MouseState.Buttons != 1);
  const ClickPosition at{MousePixelX(), MousePixelY()};
  WaitMouseRelease();
  return at;
}
