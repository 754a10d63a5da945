/*
 * Runs the dialog for who plays and for each player's symbol and colour. Clicks are matched
 * against fixed screen areas and change the working settings at once, so OK only closes the dialog
 * and redraws the game screen. The small helpers turn a player number into a row position or a
 * reference to that player's setting, which lets both rows share the same code.
 */
#include <cmath>
#include <string>

#include "core/board.h"
#include "core/mouse_wait.h"
#include "platform/pc/video.h"
#include "settings/dialogs.h"
#include "settings/options.h"
#include "ui/board_view.h"
#include "ui/frames.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

constexpr OkButton Ok{140, 160};

constexpr int Modes = 3;
constexpr int Colours = 15;
const char* const ModeLabel[Modes] = {"Human    - Computer", "Computer - Computer",
                                      "Human    - Human"};

float Step(int q) {
  return 15.0f * static_cast<float>(q);
}

// Player p's row: the symbol box at symbolY, the swatches from swatchY, 15 pixels apart.
float SymbolY(int player) {
  return player == 1 ? 106 : 121;
}
float SwatchY(int player) {
  return player == 1 ? 105 : 120;
}
// Returns a reference, so ChooseColour and EnterSymbol write through these two helpers straight
// into the settings.
float& ColourOf(int player) {
  return player == 1 ? Player1Colour : Player2Colour;
}
std::string& SymbolOf(int player) {
  return player == 1 ? Player1Symbol : Player2Symbol;
}

void DrawSwatch(int player, int m, bool pressed) {
  const float left = 121 + 9.0f * static_cast<float>(m), top = SwatchY(player);
  if (pressed) {
    DrawSunkenFrame(left, top, left + 9, top + 9, static_cast<float>(m));
  } else {
    DrawRaisedFrame(left, top, left + 9, top + 9, static_cast<float>(m));
  }
}

void ClearSymbolBox(int player) {
  FilledBox(112, SymbolY(player) - 1, 118, SymbolY(player) + 6, 0);
}

void DrawModeMarks() {
  for (int q = 0; q < Modes; ++q) {
    FilledBox(52, 53 + Step(q), 58, 60 + Step(q), 0);
    if (PlayerMode == q) DrawText(52, 54 + Step(q), 9, "X");
  }
}

void EnterSymbol(int player) {
  DrawText(50, 140, 7, "type in symbol");
  DrawText(50, 150, 7, "& press enter");
  ClearSymbolBox(player);
  // No other click is handled until the input returns; the prompt is wiped only afterwards.
  SymbolOf(player) = InputText(112, SymbolY(player), ColourOf(player), 1);
  FilledBox(50, 140, 135, 160, 0);
}

void ChooseColour(int player, float x) {
  // The old swatch must be raised before the colour changes, since the setting is the only record
  // of which one is pressed.
  DrawSwatch(player, static_cast<int>(ColourOf(player)), false);
  // Inverts the swatch layout: x 150 gives floor(20 / 9 + 1) = 3, whose swatch spans 148 to 157.
  // The caller's limits on x keep the result within 1 to 15.
  ColourOf(player) = std::floor((x - 130) / 9 + 1);
  DrawSwatch(player, static_cast<int>(ColourOf(player)), true);
  ClearSymbolBox(player);
  DrawText(112, SymbolY(player), ColourOf(player), SymbolOf(player));
}

}  // namespace

void PlayerModeDialog() {
  ShowMouse(0);
  RestoreBackdrop();
  DrawRaisedFrame(39, 29, 280, 170, 0);
  DrawText(50, 40, 7, "Set Player Mode:");
  for (int q = 0; q < Modes; ++q) {
    DrawRaisedFrame(50, 51 + Step(q), 61, 63 + Step(q), 0);
    if (PlayerMode == q) DrawText(52, 54 + Step(q), 9, "X");
  }
  for (int q = 0; q < Modes; ++q) DrawText(70, 55 + Step(q), 7, ModeLabel[q]);
  DrawText(50, 105, 7, "Player 1:");
  DrawText(50, 120, 7, "Player 2:");
  for (int player = 1; player <= 2; ++player) {
    DrawRaisedFrame(110, SymbolY(player) - 3, 121, SymbolY(player) + 9, 0);
    DrawText(112, SymbolY(player), ColourOf(player), SymbolOf(player));
  }
  for (int player = 1; player <= 2; ++player) {
    for (int m = 1; m <= Colours; ++m) {
      // Exact comparison works because the loader and ChooseColour both store whole numbers.
      DrawSwatch(player, m, static_cast<float>(m) == ColourOf(player));
    }
  }
  DrawOkButton(Ok);
  ShowMouse(1);

  for (;;) {
    const auto [x, y] = WaitLeftClick();
    ShowMouse(0);
    if (50 < x && x < 61) {
      // The whole column band redraws the marks, also when the mode stays.
      for (int q = 0; q < Modes; ++q) {
        if (51 + Step(q) <= y && y <= 63 + Step(q)) PlayerMode = static_cast<int16_t>(q);
      }
      DrawModeMarks();
    }
    // These limits repeat the frames drawn above, here SymbolY(1) - 3 = 103 to SymbolY(1) + 9 =
    // 115, so a moved row needs both changed.
    if (110 < x && x < 121 && 103 < y && y < 115) EnterSymbol(1);
    if (110 < x && x < 121 && 118 < y && y < 130) EnterSymbol(2);
    if (130 < x && x < 265 && 105 < y && y < 114) ChooseColour(1, x);
    if (130 < x && x < 265 && 120 < y && y < 129) ChooseColour(2, x);
    if (OkButtonHit(Ok, x, y)) break;
    ShowMouse(1);
  }

  PressOkButton(Ok);
  RedrawGameScreen();
  ShowMouse(1);
}
