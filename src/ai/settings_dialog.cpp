#include "ai/settings_dialog.h"

#include "core/mouse_wait.h"
#include "platform/pc/video.h"
#include "settings/options.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

constexpr OkButton Ok{141, 160};

void DrawIQBar() {
  FilledBox(62, 57, 62 + static_cast<float>(ComputerIQ) * 97 / 100, 64, 9);
}

void DrawStrategyMark(int i) {
  if (Strategy == i - 1) DrawText(125, 63 + 15 * i, 9, "X");
}

void DrawDialog() {
  DrawRaisedFrame(49, 29, 270, 170, 0);
  DrawText(60, 40, 7, "Artificial IQ  (Random)");
  DrawRaisedFrame(60, 55, 162, 67, 0);
  DrawIQBar();
  DrawRaisedFrame(170, 55, 182, 67, 7);
  DrawRaisedFrame(190, 55, 202, 67, 7);
  DrawText(173, 58, 0, "<");
  DrawText(194, 58, 0, ">");
  DrawText(60, 78, 7, "Strategy:");
  for (int i = 1; i <= 3; ++i) {
    DrawRaisedFrame(123, 60 + 15 * i, 134, 72 + 15 * i, 0);
    DrawStrategyMark(i);
  }
  DrawText(140, 78, 7, "Balanced");
  DrawText(140, 93, 7, "Defensive");
  DrawText(140, 108, 7, "Offensive");
  DrawRaisedFrame(60, 122, 71, 134, 0);
  if (SpecialDensity == 1) DrawText(62, 125, 9, "X");
  DrawText(75, 125, 7, "Special Density Calculation");
  DrawOkButton(Ok);
}

}  // namespace

void ComputerPlayerDialog() {
  ShowMouse(0);
  RestoreBackdrop();
  DrawDialog();
  ShowMouse(1);
  for (;;) {
    const auto [x, y] = WaitLeftClick();
    ShowMouse(0);
    if (x > 170 && x < 182 && y > 55 && y < 67) {
      ComputerIQ = static_cast<int16_t>(ComputerIQ - 10);
      if (ComputerIQ < 0) ComputerIQ = 0;
      FilledBox(62, 57, 159, 64, 0);
      DrawIQBar();
      PressButton(170, 55, 182, 67, 173, 58, "<", 0.1f);
      DrawRaisedFrame(170, 55, 182, 67, 7);
      DrawText(173, 58, 0, "<");
    } else if (x > 190 && x < 202 && y > 55 && y < 67) {
      ComputerIQ = static_cast<int16_t>(ComputerIQ + 10);
      if (ComputerIQ > 100) ComputerIQ = 100;
      DrawIQBar();
      PressButton(190, 55, 202, 67, 194, 58, ">", 0.1f);
      DrawRaisedFrame(190, 55, 202, 67, 7);
      DrawText(194, 58, 0, ">");
    } else if (x > 123 && x < 134) {
      if (y >= 75 && y <= 87) {
        Strategy = 0;
      } else if (y >= 90 && y <= 102) {
        Strategy = 1;
      } else if (y >= 105 && y <= 115) {
        Strategy = 2;
      }
      for (int i = 1; i <= 3; ++i) {
        DrawRaisedFrame(123, 60 + 15 * i, 134, 72 + 15 * i, 0);
        FilledBox(125, 62 + 15 * i, 131, 69 + 15 * i, 0);
        DrawStrategyMark(i);
      }
    } else if (x > 60 && x < 71 && y > 122 && y < 134) {
      if (SpecialDensity == 1) {
        SpecialDensity = 0;
        FilledBox(62, 124, 68, 131, 0);
      } else {
        SpecialDensity = 1;
        DrawText(62, 125, 9, "X");
      }
    } else if (OkButtonHit(Ok, x, y)) {
      PressOkButton(Ok);
      ShowMouse(1);
      return;
    }
    ShowMouse(1);
  }
}
