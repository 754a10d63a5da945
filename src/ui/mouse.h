// The game's mouse services on top of the driver.
#pragma once

#include <cstdint>

// Column = driver x / 8 + 1 and Row = driver y / 8 + 1, not rounded; Buttons bit 0 left,
// bit 1 right, bit 2 middle. In the game screen: pixel x = 4 x Column - 4, y = 8 x Row - 8.
struct MouseReading {
  float Column;
  float Row;
  float Buttons;
};
extern MouseReading MouseState;

void LoadMouseCaller();
// Issues a driver call; ends the program with " ERROR: Could not load mouse!" when the
// calling routine has not been loaded.
uint16_t CallMouseInterrupt(int number, uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
void InitMouse();
void ShowMouse(int visible);
void ReadMouse();
void SetMouseRangeX(int minimum, int maximum);
void SetMouseRangeY(int minimum, int maximum);

// The pointer position of the last reading in screen pixels.
inline float MousePixelX() {
  return 4 * MouseState.Column - 4;
}
inline float MousePixelY() {
  return 8 * MouseState.Row - 8;
}
