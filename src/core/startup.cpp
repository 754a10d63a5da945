#include "core/startup.h"

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/frames.h"
#include "ui/mouse.h"

void RunProgram() {
  SetScreenMode(7);
  LoadMouseCaller();
  InitMouse();
  SetMouseRangeX(0, 319);
  SetMouseRangeY(0, 200);
  DrawRaisedFrame(0, 0, 319, 199, 0);
  ShowMouse(1);
  while (InKey() != "\x1b") ReadMouse();
  EndProgram(0);
}

void ForcedExit() {
  EndProgram(0);
}
