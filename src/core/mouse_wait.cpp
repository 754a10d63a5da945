#include "core/mouse_wait.h"

#include <cmath>

#include "music/songs.h"
#include "ui/mouse.h"

void WaitMouseEvent() {
  ReadMouse();
  // Rounded halves go to the even neighbour; the fresh reals are compared with these.
  const float c0 = std::nearbyint(MouseState.Column);
  const float r0 = std::nearbyint(MouseState.Row);
  const float b0 = std::nearbyint(MouseState.Buttons);
  do {
    ReadMouse();
    if (SongFinished()) NextSong();
  } while (MouseState.Column == c0 && MouseState.Row == r0 && MouseState.Buttons == b0);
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
