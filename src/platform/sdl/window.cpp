// The window backend: shows the visible screen in a resizable window, turns the host's mouse
// and keyboard into the driver's and the BIOS's input, and keeps the busy-waiting game from
// burning a core by sleeping in the polls while nothing happens.
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound.h"
#include "platform/host/backend.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/host/png.h"
#include "platform/host/window_options.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "platform/sdl/window_icon.h"
#include "platform/view/host_view.h"
#include "platform/view/poll_rhythm.h"

namespace {

// The polls' sleeps, in the event wait, which any event cuts short (poll_rhythm.h).
constexpr int SleepMs = 10;

// SDL's objects, each destroyed by its owner with SDL's own function.
template <typename T, void (*Destroy)(T*)>
struct Destroyer {
  void operator()(T* object) const { Destroy(object); }
};
using Texture = std::unique_ptr<SDL_Texture, Destroyer<SDL_Texture, SDL_DestroyTexture>>;

std::unique_ptr<SDL_Window, Destroyer<SDL_Window, SDL_DestroyWindow>> Window;
std::unique_ptr<SDL_Renderer, Destroyer<SDL_Renderer, SDL_DestroyRenderer>> Renderer;
Texture ScreenTexture;  // the screen at its own resolution
Texture ScaledTexture;  // the same, blown up by whole pixels
int ScreenTextureW = 0, ScreenTextureH = 0;
int ScaledTextureW = 0, ScaledTextureH = 0;

int64_t FrameInterval = 16667;  // one display refresh, microseconds
uint64_t LastPresentedGeneration = 0;
int64_t LastPresentedAt = -1;

int HostButtons = 0;

// Keys without text, by the short names of their BIOS codes (keyboard.h).
struct KeyName {
  SDL_Scancode scancode;
  const char* name;
};
constexpr KeyName Keys[] = {
    {SDL_SCANCODE_RETURN, "ENTER"},  {SDL_SCANCODE_KP_ENTER, "ENTER"},
    {SDL_SCANCODE_ESCAPE, "ESC"},    {SDL_SCANCODE_BACKSPACE, "BACKSPACE"},
    {SDL_SCANCODE_TAB, "TAB"},       {SDL_SCANCODE_UP, "UP"},
    {SDL_SCANCODE_DOWN, "DOWN"},     {SDL_SCANCODE_LEFT, "LEFT"},
    {SDL_SCANCODE_RIGHT, "RIGHT"},   {SDL_SCANCODE_HOME, "HOME"},
    {SDL_SCANCODE_END, "END"},       {SDL_SCANCODE_PAGEUP, "PGUP"},
    {SDL_SCANCODE_PAGEDOWN, "PGDN"}, {SDL_SCANCODE_INSERT, "INS"},
    {SDL_SCANCODE_DELETE, "DEL"},    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},         {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},         {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},         {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},         {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},       {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
};

// Where the screen lies in the window's output.
PictureArea PictureRect() {
  int outW = 1, outH = 1;
  SDL_GetRendererOutputSize(Renderer.get(), &outW, &outH);
  return FitPicture(outW, outH);
}

Texture MakeTexture(int access, int w, int h, SDL_ScaleMode scaleMode) {
  Texture texture(SDL_CreateTexture(Renderer.get(), SDL_PIXELFORMAT_RGB888, access, w, h));
  if (texture) SDL_SetTextureScaleMode(texture.get(), scaleMode);
  return texture;
}

void DropTextures() {
  ScreenTexture.reset();
  ScaledTexture.reset();
  ScreenTextureW = ScreenTextureH = ScaledTextureW = ScaledTextureH = 0;
}

// Sharp but even: the screen is first blown up by whole pixels (nearest neighbour) to at
// least the picture's size, then filtered down to it, so no pixel row comes out thicker than
// its neighbours and edges stay crisp.
void Present() {
  int w = 0, h = 0;
  const uint32_t* frame = ComposeFrame(w, h);

  if (!ScreenTexture || ScreenTextureW != w || ScreenTextureH != h) {
    ScreenTexture = MakeTexture(SDL_TEXTUREACCESS_STREAMING, w, h, SDL_ScaleModeNearest);
    ScreenTextureW = w, ScreenTextureH = h;
  }
  if (!ScreenTexture) return;
  SDL_UpdateTexture(ScreenTexture.get(), nullptr, frame, w * 4);

  const PictureArea area = PictureRect();
  const SDL_Rect picture{area.x, area.y, area.w, area.h};
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(Renderer.get(), &info);
  const int maxW = info.max_texture_width > 0 ? info.max_texture_width : 4096;
  const int maxH = info.max_texture_height > 0 ? info.max_texture_height : 4096;
  const int sx = std::clamp((picture.w + w - 1) / w, 1, std::max(1, maxW / w));
  const int sy = std::clamp((picture.h + h - 1) / h, 1, std::max(1, maxH / h));
  if (SDL_RenderTargetSupported(Renderer.get()) &&
      (!ScaledTexture || ScaledTextureW != w * sx || ScaledTextureH != h * sy)) {
    ScaledTexture = MakeTexture(SDL_TEXTUREACCESS_TARGET, w * sx, h * sy, SDL_ScaleModeLinear);
    ScaledTextureW = w * sx, ScaledTextureH = h * sy;
  }

  SDL_SetRenderDrawColor(Renderer.get(), 0, 0, 0, 255);
  const bool scaled =
      ScaledTexture && SDL_SetRenderTarget(Renderer.get(), ScaledTexture.get()) == 0;
  if (scaled) {
    SDL_RenderCopy(Renderer.get(), ScreenTexture.get(), nullptr, nullptr);
    SDL_SetRenderTarget(Renderer.get(), nullptr);
  }
  SDL_RenderClear(Renderer.get());
  SDL_RenderCopy(Renderer.get(), (scaled ? ScaledTexture : ScreenTexture).get(), nullptr, &picture);
  SDL_RenderPresent(Renderer.get());

  LastPresentedGeneration = ScreenGeneration();
  LastPresentedAt = SteadyMicroseconds();
}

// The host pointer's place in the picture, in driver units.
void MovePointer(int windowX, int windowY) {
  int winW = 1, winH = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(Window.get(), &winW, &winH);
  SDL_GetRendererOutputSize(Renderer.get(), &outW, &outH);
  // The centre of the host pixel, in output pixels (they differ from window units on high-DPI).
  const bool over =
      MoveHostPointer((windowX + 0.5) * outW / winW, (windowY + 0.5) * outH / winH, PictureRect());
  SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
}

int ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

void SaveScreenshot() {
  // The player is told where the picture went in a path that holds from any folder.
  std::error_code ec;
  const std::string dir =
      WithSlash(std::filesystem::absolute(
                    ScreenshotDirectory().empty() ? std::string(".") : ScreenshotDirectory(), ec)
                    .lexically_normal());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string path = dir + "quintrix-" + stamp + ".png";
  for (int n = 2; std::filesystem::exists(path, ec) && n < 100; ++n)
    path = dir + "quintrix-" + stamp + "-" + std::to_string(n) + ".png";
  int w = 0, h = 0;
  const uint32_t* pixels = RenderVisibleScreen(w, h);
  ReportToTerminal(WritePng(path, pixels, w, h) ? "Screenshot saved to " + path
                                                : "Screenshot: cannot write " + path);
}

// Without a window manager nobody moves and resizes the window when SDL asks for full screen,
// yet SDL draws as if it had grown: the player saw a cropped, blown-up part of the picture until
// the window was resized. So the window covers the display by itself first (a window manager,
// where there is one, does the rest), and gets its place and size back once it is a window again.
SDL_Rect Windowed{0, 0, 0, 0};

void SetFullscreen(bool full) {
  const bool now = SDL_GetWindowFlags(Window.get()) & SDL_WINDOW_FULLSCREEN;
  SDL_Rect display{};
  if (full && !now &&
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(Window.get())), &display) == 0) {
    SDL_GetWindowPosition(Window.get(), &Windowed.x, &Windowed.y);
    SDL_GetWindowSize(Window.get(), &Windowed.w, &Windowed.h);
    SDL_SetWindowPosition(Window.get(), display.x, display.y);
    SDL_SetWindowSize(Window.get(), display.w, display.h);
  }
  SDL_SetWindowFullscreen(Window.get(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!full && now && Windowed.w > 0) {
    SDL_SetWindowSize(Window.get(), Windowed.w, Windowed.h);
    SDL_SetWindowPosition(Window.get(), Windowed.x, Windowed.y);
  }
  RedrawPicture();
}

void ToggleFullscreen() {
  SetFullscreen(!(SDL_GetWindowFlags(Window.get()) & SDL_WINDOW_FULLSCREEN));
}

void PressKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode scancode = key.keysym.scancode;
  if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) &&
      (key.keysym.mod & KMOD_ALT)) {
    if (!key.repeat) ToggleFullscreen();
    return;
  }
  if (scancode == SDL_SCANCODE_PRINTSCREEN) {
    if (!key.repeat) SaveScreenshot();
    return;
  }
  for (const KeyName& k : Keys) {
    if (k.scancode == scancode) {
      KeyboardHostPush(BiosKeyCode(KeyNames::Short, k.name));
      return;
    }
  }
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      ForcedEnd();
      break;
    case SDL_WINDOWEVENT:
      RedrawPicture();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      DropTextures();
      RedrawPicture();
      break;
    case SDL_MOUSEMOTION:
      MovePointer(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MovePointer(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN)
        HostButtons |= ButtonBit(e.button.button);
      else
        HostButtons &= ~ButtonBit(e.button.button);
      ChangeHostButtons(HostButtons, SteadyMicroseconds());
      NoteHostActivity(SteadyMicroseconds());
      break;
    case SDL_KEYDOWN:
      PressKey(e.key);
      NoteHostActivity(SteadyMicroseconds());
      break;
    case SDL_TEXTINPUT:
      TypeHostText(e.text.text);
      NoteHostActivity(SteadyMicroseconds());
      break;
    default:
      break;
  }
}

}  // namespace

int64_t SteadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

uint64_t PresentedGeneration() {
  return LastPresentedGeneration;
}
void HoldFatalMessage() {
  if (!Window) return;
  Present();
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN) return;
    if (e.type == SDL_WINDOWEVENT) Present();
  }
}

int64_t PresentedAt() {
  return LastPresentedAt;
}

void NameWindowClass() {
  setenv("SDL_VIDEO_X11_WMCLASS", QUINTRIX_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", QUINTRIX_APP_ID, 0);
}

bool OpenWindow() {
  // Four times the 320 x 240 of a 4:3 screen where that fits, smaller on small displays.
  int scale = 4;
  SDL_Rect usable{0, 0, 1280, 960};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::clamp(std::min(usable.w * 9 / 10 / 320, usable.h * 9 / 10 / 240), 1, 4);
  Window.reset(SDL_CreateWindow("QUINTRIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                320 * scale, 240 * scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!Window) {
    ReportToTerminal(std::string("quintrix: cannot open the window: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(Window.get(), 320, 240);
  // The menu entry's icon, where the desktop shows the window's own.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint32_t*>(WindowIconPixels), WindowIconSize, WindowIconSize, 32,
          4 * WindowIconSize, SDL_PIXELFORMAT_RGB888)) {
    SDL_SetWindowIcon(Window.get(), icon);
    SDL_FreeSurface(icon);
  }
  // No vsync: a present must never hold the game up; presents are paced by the clock instead.
  Renderer.reset(SDL_CreateRenderer(Window.get(), -1, 0));
  if (!Renderer) {
    ReportToTerminal(std::string("quintrix: cannot draw in the window: ") + SDL_GetError());
    Window.reset();
    return false;
  }
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(Window.get(), &mode) == 0 && mode.refresh_rate > 0)
    FrameInterval = 1000000 / mode.refresh_rate;
  SDL_StartTextInput();
  NoteHostActivity(SteadyMicroseconds());
  return true;
}

namespace {

void ApplyOptions() {
  if (!Window) return;
  if (WindowWidth > 0 && WindowHeight > 0) {
    // In full screen the size is the window's for when it leaves full screen.
    Windowed = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth, WindowHeight};
    if (!(SDL_GetWindowFlags(Window.get()) & SDL_WINDOW_FULLSCREEN)) {
      SDL_SetWindowSize(Window.get(), WindowWidth, WindowHeight);
      SDL_SetWindowPosition(Window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  SetFullscreen(FullscreenWindow);
}

}  // namespace

SDL_Window* GameWindow() {
  return Window.get();
}

void CloseWindow() {
  CloseAudioDevice();
  DropTextures();
  Renderer.reset();
  Window.reset();
}

namespace {

// The game's clock is the local wall clock, as the PC's was.
int64_t WallMillisecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  // A leap second (tm_sec 60) stays within the day.
  const int64_t ms = seconds * 1000 + now.tv_nsec / 1000000;
  return ms < 86400000 ? ms : 86399999;
}

// Any event cuts the sleep short.
void Sleep(int ms) {
  SDL_Event e;
  if (ms > 0 && SDL_WaitEventTimeout(&e, ms)) HandleEvent(e);
}

void Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void WindowPoll(PollKind kind) {
  if (!Window) return;
  PollInRhythm({SteadyMicroseconds, Pump, Present, Sleep, FrameInterval, SleepMs}, kind);
}

}  // namespace

const Backend WindowBackend{WindowPoll,      WallMillisecondsSinceMidnight,
                            OpenAudioDevice, CloseAudioDevice,
                            LockAudioDevice, UnlockAudioDevice,
                            ApplyOptions};
