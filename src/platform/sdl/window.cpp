// The window backend: shows the visible screen in a resizable window, turns the host's mouse
// and keyboard into the driver's and the BIOS's input, and keeps the busy-waiting game from
// burning a core by sleeping in the polls while nothing happens.
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/sound.h"
#include "platform/host/backend.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/host/host_view.h"
#include "platform/host/png.h"
#include "platform/host/window_options.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"

namespace {

// The pumping and sleeping rhythm. Polls pump events at most once a millisecond; after
// IdleAfter without a screen change or a key or button, a poll sleeps in the event wait for up
// to SleepMs, which any event cuts short.
constexpr int64_t PumpInterval = 1000;  // microseconds
constexpr int64_t IdleAfter = 3000;     // microseconds
constexpr int SleepMs = 10;

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* ScreenTexture = nullptr;  // the screen at its own resolution
SDL_Texture* ScaledTexture = nullptr;  // the same, blown up by whole pixels
int ScreenTextureW = 0, ScreenTextureH = 0;
int ScaledTextureW = 0, ScaledTextureH = 0;

int64_t FrameInterval = 16667;  // one display refresh, microseconds
int64_t LastPump = -PumpInterval;
int64_t LastActivity = 0;
int64_t LastPresent = -1000000;
uint64_t SeenGeneration = 0;

// The window itself must be drawn again (resized, exposed, its textures lost).
bool Redraw = true;
uint64_t LastPresentedGeneration = 0;
int64_t LastPresentedAt = -1;

int HostButtons = 0;

// Keys without text: the BIOS codes they give, extended keys as code 0 and the scan code.
struct KeyCode {
  SDL_Scancode scancode;
  char code[3];
};
constexpr KeyCode Keys[] = {
    {SDL_SCANCODE_RETURN, "\r"},       {SDL_SCANCODE_KP_ENTER, "\r"},
    {SDL_SCANCODE_ESCAPE, "\x1b"},     {SDL_SCANCODE_BACKSPACE, "\b"},
    {SDL_SCANCODE_TAB, "\t"},          {SDL_SCANCODE_UP, "\0\x48"},
    {SDL_SCANCODE_DOWN, "\0\x50"},     {SDL_SCANCODE_LEFT, "\0\x4B"},
    {SDL_SCANCODE_RIGHT, "\0\x4D"},    {SDL_SCANCODE_HOME, "\0\x47"},
    {SDL_SCANCODE_END, "\0\x4F"},      {SDL_SCANCODE_PAGEUP, "\0\x49"},
    {SDL_SCANCODE_PAGEDOWN, "\0\x51"}, {SDL_SCANCODE_INSERT, "\0\x52"},
    {SDL_SCANCODE_DELETE, "\0\x53"},   {SDL_SCANCODE_F1, "\0\x3B"},
    {SDL_SCANCODE_F2, "\0\x3C"},       {SDL_SCANCODE_F3, "\0\x3D"},
    {SDL_SCANCODE_F4, "\0\x3E"},       {SDL_SCANCODE_F5, "\0\x3F"},
    {SDL_SCANCODE_F6, "\0\x40"},       {SDL_SCANCODE_F7, "\0\x41"},
    {SDL_SCANCODE_F8, "\0\x42"},       {SDL_SCANCODE_F9, "\0\x43"},
    {SDL_SCANCODE_F10, "\0\x44"},      {SDL_SCANCODE_F11, "\0\x85"},
    {SDL_SCANCODE_F12, "\0\x86"},
};

// Where the screen lies in the window's output.
PictureArea PictureRect() {
  int outW = 1, outH = 1;
  SDL_GetRendererOutputSize(Renderer, &outW, &outH);
  return FitPicture(outW, outH);
}

SDL_Texture* MakeTexture(int access, int w, int h, SDL_ScaleMode scaleMode) {
  SDL_Texture* texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, access, w, h);
  if (texture) SDL_SetTextureScaleMode(texture, scaleMode);
  return texture;
}

void DropTextures() {
  if (ScreenTexture) SDL_DestroyTexture(ScreenTexture);
  if (ScaledTexture) SDL_DestroyTexture(ScaledTexture);
  ScreenTexture = ScaledTexture = nullptr;
  ScreenTextureW = ScreenTextureH = ScaledTextureW = ScaledTextureH = 0;
}

// Sharp but even: the screen is first blown up by whole pixels (nearest neighbour) to at
// least the picture's size, then filtered down to it, so no pixel row comes out thicker than
// its neighbours and edges stay crisp.
void Present(int64_t now) {
  int w = 0, h = 0;
  const uint32_t* frame = ComposeFrame(w, h);

  if (!ScreenTexture || ScreenTextureW != w || ScreenTextureH != h) {
    if (ScreenTexture) SDL_DestroyTexture(ScreenTexture);
    ScreenTexture = MakeTexture(SDL_TEXTUREACCESS_STREAMING, w, h, SDL_ScaleModeNearest);
    ScreenTextureW = w, ScreenTextureH = h;
  }
  if (!ScreenTexture) return;
  SDL_UpdateTexture(ScreenTexture, nullptr, frame, w * 4);

  const PictureArea area = PictureRect();
  const SDL_Rect picture{area.x, area.y, area.w, area.h};
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(Renderer, &info);
  const int maxW = info.max_texture_width > 0 ? info.max_texture_width : 4096;
  const int maxH = info.max_texture_height > 0 ? info.max_texture_height : 4096;
  const int sx = std::clamp((picture.w + w - 1) / w, 1, std::max(1, maxW / w));
  const int sy = std::clamp((picture.h + h - 1) / h, 1, std::max(1, maxH / h));
  if (SDL_RenderTargetSupported(Renderer) &&
      (!ScaledTexture || ScaledTextureW != w * sx || ScaledTextureH != h * sy)) {
    if (ScaledTexture) SDL_DestroyTexture(ScaledTexture);
    ScaledTexture = MakeTexture(SDL_TEXTUREACCESS_TARGET, w * sx, h * sy, SDL_ScaleModeLinear);
    ScaledTextureW = w * sx, ScaledTextureH = h * sy;
  }

  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  const bool scaled = ScaledTexture && SDL_SetRenderTarget(Renderer, ScaledTexture) == 0;
  if (scaled) {
    SDL_RenderCopy(Renderer, ScreenTexture, nullptr, nullptr);
    SDL_SetRenderTarget(Renderer, nullptr);
  }
  SDL_RenderClear(Renderer);
  SDL_RenderCopy(Renderer, scaled ? ScaledTexture : ScreenTexture, nullptr, &picture);
  SDL_RenderPresent(Renderer);

  Redraw = false;
  LastPresent = now;
  LastPresentedGeneration = ScreenGeneration();
  LastPresentedAt = SteadyMicroseconds();
}

bool PictureOutdated() {
  return Redraw || FrameOutdated();
}

// The host pointer's place in the picture, in driver units.
void MovePointer(int windowX, int windowY) {
  int winW = 1, winH = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(Window, &winW, &winH);
  SDL_GetRendererOutputSize(Renderer, &outW, &outH);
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
  const bool now = SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN;
  SDL_Rect display{};
  if (full && !now &&
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(Window)), &display) == 0) {
    SDL_GetWindowPosition(Window, &Windowed.x, &Windowed.y);
    SDL_GetWindowSize(Window, &Windowed.w, &Windowed.h);
    SDL_SetWindowPosition(Window, display.x, display.y);
    SDL_SetWindowSize(Window, display.w, display.h);
  }
  SDL_SetWindowFullscreen(Window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!full && now && Windowed.w > 0) {
    SDL_SetWindowSize(Window, Windowed.w, Windowed.h);
    SDL_SetWindowPosition(Window, Windowed.x, Windowed.y);
  }
  Redraw = true;
}

void ToggleFullscreen() {
  SetFullscreen(!(SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN));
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
  for (const KeyCode& k : Keys) {
    if (k.scancode == scancode) {
      KeyboardHostPush(std::string(k.code, k.code[0] == '\0' ? 2 : 1));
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
      Redraw = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      DropTextures();
      Redraw = true;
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
      LastActivity = SteadyMicroseconds();
      break;
    case SDL_KEYDOWN:
      PressKey(e.key);
      LastActivity = SteadyMicroseconds();
      break;
    case SDL_TEXTINPUT:
      TypeHostText(e.text.text);
      LastActivity = SteadyMicroseconds();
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
  Present(SteadyMicroseconds());
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN) return;
    if (e.type == SDL_WINDOWEVENT) Present(SteadyMicroseconds());
  }
}

int64_t PresentedAt() {
  return LastPresentedAt;
}

bool OpenWindow() {
  // Four times the 320 x 240 of a 4:3 screen where that fits, smaller on small displays.
  int scale = 4;
  SDL_Rect usable{0, 0, 1280, 960};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::clamp(std::min(usable.w * 9 / 10 / 320, usable.h * 9 / 10 / 240), 1, 4);
  Window = SDL_CreateWindow("QUINTRIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                            240 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!Window) {
    ReportToTerminal(std::string("quintrix: cannot open the window: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(Window, 320, 240);
  // No vsync: a present must never hold the game up; presents are paced by the clock instead.
  Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (!Renderer) {
    ReportToTerminal(std::string("quintrix: cannot draw in the window: ") + SDL_GetError());
    SDL_DestroyWindow(Window);
    Window = nullptr;
    return false;
  }
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(Window, &mode) == 0 && mode.refresh_rate > 0)
    FrameInterval = 1000000 / mode.refresh_rate;
  SDL_StartTextInput();
  LastActivity = SteadyMicroseconds();
  return true;
}

namespace {

void ApplyOptions() {
  if (!Window) return;
  if (WindowWidth > 0 && WindowHeight > 0) {
    // In full screen the size is the window's for when it leaves full screen.
    Windowed = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth, WindowHeight};
    if (!(SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN)) {
      SDL_SetWindowSize(Window, WindowWidth, WindowHeight);
      SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  SetFullscreen(FullscreenWindow);
}

}  // namespace

SDL_Window* GameWindow() {
  return Window;
}

void CloseWindow() {
  CloseAudioDevice();
  DropTextures();
  if (Renderer) SDL_DestroyRenderer(Renderer);
  if (Window) SDL_DestroyWindow(Window);
  Renderer = nullptr;
  Window = nullptr;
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

void WindowPoll(PollKind kind) {
  if (!Window) return;
  const int64_t now = SteadyMicroseconds();
  HostButtonsPollStart(now);
  if (now - LastPump >= PumpInterval) {
    LastPump = now;
    if (ScreenGeneration() != SeenGeneration) {
      SeenGeneration = ScreenGeneration();
      LastActivity = now;
    }
    const bool outdated = PictureOutdated();
    if (outdated && now - LastPresent >= FrameInterval) Present(now);

    int timeout = 0;
    if (now - LastActivity >= IdleAfter) {
      timeout = SleepMs;
      // A picture waiting for the next display refresh must not wait for the sleep too.
      if (PictureOutdated())
        timeout = static_cast<int>(
            std::clamp<int64_t>((LastPresent + FrameInterval - now + 999) / 1000, 0, SleepMs));
    }
    SDL_Event e;
    bool got = timeout > 0 ? SDL_WaitEventTimeout(&e, timeout) : SDL_PollEvent(&e);
    while (got) {
      HandleEvent(e);
      got = SDL_PollEvent(&e);
    }
  }
  HostButtonsPollEnd(kind, SteadyMicroseconds());
}

}  // namespace

const Backend WindowBackend{WindowPoll,      WallMillisecondsSinceMidnight,
                            OpenAudioDevice, CloseAudioDevice,
                            LockAudioDevice, UnlockAudioDevice,
                            ApplyOptions};
