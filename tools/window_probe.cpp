// quintrix-window-probe: the window backend under a virtual X display, without the game.
//
//   quintrix-window-probe check [PICTURE.png]   where host pointer places land in driver
//       coordinates, how clicks, keys and text arrive, and what the window shows (the pointer
//       over a letterboxed screen); optionally writes the window's picture. Exit status 0 when
//       everything holds.
//   quintrix-window-probe measure [SECONDS]     CPU used while waiting in WaitMouseEvent, and
//       the time from a click to the present showing the box drawn in answer.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/mouse_wait.h"
#include "platform/audio/sound.h"
#include "platform/host/host.h"
#include "platform/host/png.h"
#include "platform/host/window_options.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_icon.h"
#include "ui/frames.h"
#include "ui/mouse.h"

namespace {

int Passes = 0, Failures = 0;

void Expect(bool ok, const std::string& what) {
  if (ok) {
    ++Passes;
  } else {
    ++Failures;
    std::printf("FAIL %s\n", what.c_str());
  }
}

uint32_t WindowId() {
  return SDL_GetWindowID(GameWindow());
}

void Push(SDL_Event e) {
  e.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&e);
}

void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  e.motion.x = x, e.motion.y = y;
  Push(e);
}

void PushButton(bool down, uint8_t button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = WindowId();
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x, e.button.y = y;
  Push(e);
}

void PushKey(SDL_Scancode scancode, uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = WindowId();
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = mod;
  Push(e);
}

void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = WindowId();
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  Push(e);
}

// Polls as the game would (each reading is a poll) for a while of wall time, and twice at
// least: a poll pumps the window's events only a millisecond after the last pump, so a stall of
// the machine after a first poll that did not pump must not end the wait with nothing taken.
void Settle(int ms) {
  const int64_t end = SteadyMicroseconds() + ms * 1000;
  for (int polls = 0; polls < 2 || SteadyMicroseconds() < end; ++polls) ReadMouse();
}

void SetUpScreen(int mode) {
  SetScreenMode(mode);
  SetMouseRangeX(0, 319);
  SetMouseRangeY(0, 200);
  ShowMouse(1);
}

// A window of the given size; without a window manager under Xvfb it takes any size.
void ResizeWindow(int w, int h) {
  SDL_SetWindowSize(GameWindow(), w, h);
  for (int i = 0; i < 100; ++i) {
    Settle(10);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(GameWindow()), &ow, &oh);
    if (ow == w && oh == h) return;
  }
  Expect(false, "window did not take the size " + std::to_string(w) + " x " + std::to_string(h));
}

void CheckPointerPlaces() {
  // Window size, screen mode, host pointer, driver position it must give. A 320-wide screen
  // pixel covers 4 window pixels in a 1280 x 960 window: its left two give the even driver x.
  struct Case {
    int windowW, windowH, mode, x, y, driverX, driverY;
  } const cases[] = {
      {1280, 960, 7, 0, 0, 0, 0},
      {1280, 960, 7, 41, 241, 20, 50},
      {1280, 960, 7, 43, 241, 21, 50},
      {1280, 960, 7, 1279, 959, 636, 198},
      {1600, 960, 7, 160 + 43, 241, 21, 50},
      {1600, 960, 7, 100, 241, -2, 50},
      {1280, 1200, 7, 43, 120 + 241, 21, 50},
      {1280, 1200, 7, 43, 60, 21, -2},
      {1280, 960, 12, 101, 201, 50, 100},
      {1280, 960, 0, 101, 241, 50, 100},
  };
  for (const Case& c : cases) {
    SetUpScreen(c.mode);
    SetMouseRangeY(0, c.mode == 7 ? 200 : 479);
    ResizeWindow(c.windowW, c.windowH);
    PushMotion(c.x, c.y);
    Settle(20);
    const std::string where = "window " + std::to_string(c.windowW) + "x" +
                              std::to_string(c.windowH) + " mode " + std::to_string(c.mode) +
                              " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
    Expect(MouseDriverX() == c.driverX && MouseDriverY() == c.driverY,
           where + ": driver (" + std::to_string(MouseDriverX()) + ", " +
               std::to_string(MouseDriverY()) + "), expected (" + std::to_string(c.driverX) + ", " +
               std::to_string(c.driverY) + ")");
  }
}

// Reads the mouse as the game would until the driver holds these buttons, for at most two
// seconds of wall time: the rhythm in which changes reach the game is the host view's, tested
// on explicit times (tests/host_buttons_test.cpp); here only the way there counts.
bool ButtonsReach(int buttons) {
  for (const int64_t end = SteadyMicroseconds() + 2000000; SteadyMicroseconds() < end;) {
    ReadMouse();
    if (static_cast<int>(MouseState.Buttons) == buttons) return true;
  }
  return false;
}

// Each of the window's buttons reaches the driver as its own bit, pressed and released.
void CheckButtons() {
  SetUpScreen(7);
  ResizeWindow(1280, 960);
  PushButton(true, SDL_BUTTON_LEFT, 400, 400);
  Expect(ButtonsReach(1), "the left button comes down as bit 0");
  PushButton(false, SDL_BUTTON_LEFT, 400, 400);
  PushButton(true, SDL_BUTTON_RIGHT, 400, 400);
  Expect(ButtonsReach(2), "the right button comes down as bit 1");
  PushButton(true, SDL_BUTTON_MIDDLE, 400, 400);
  Expect(ButtonsReach(6), "the middle button comes down as bit 2");
  PushButton(false, SDL_BUTTON_RIGHT, 400, 400);
  PushButton(false, SDL_BUTTON_MIDDLE, 400, 400);
  Expect(ButtonsReach(0), "all buttons released");
}

// Where the picture lies on the display, read from the X server (the renderer's own read-back
// sees only what it believes the window to be): the bounds of what is not black within the
// area of the window, or of the whole screen in full screen, and whether its corners are the
// blue screen's top-left and its white bottom-right pixel.
struct ShownPicture {
  int areaW = 0, areaH = 0;
  int left = 0, top = 0, width = 0, height = 0;
  bool corners = false;
};

ShownPicture PictureOnDisplay() {
  ShownPicture shown;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(GameWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return shown;
  Display* display = info.info.x11.display;
  const Window root = DefaultRootWindow(display);
  XSync(display, False);
  XWindowAttributes screen{}, window{};
  XGetWindowAttributes(display, root, &screen);
  XGetWindowAttributes(display, info.info.x11.window, &window);
  int wx = 0, wy = 0;
  Window child = 0;
  XTranslateCoordinates(display, info.info.x11.window, root, 0, 0, &wx, &wy, &child);
  const bool full = SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_FULLSCREEN;
  const int ax = full ? 0 : wx, ay = full ? 0 : wy;
  shown.areaW = full ? screen.width : window.width;
  shown.areaH = full ? screen.height : window.height;
  XImage* image = XGetImage(display, root, 0, 0, screen.width, screen.height, AllPlanes, ZPixmap);
  if (!image) return shown;
  auto at = [&](int x, int y) {
    const bool on = x >= 0 && y >= 0 && x < screen.width && y < screen.height;
    return on ? static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF) : 0u;
  };
  int left = shown.areaW, top = shown.areaH, right = -1, bottom = -1;
  for (int y = 0; y < shown.areaH; ++y)
    for (int x = 0; x < shown.areaW; ++x)
      if (at(ax + x, ay + y) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  shown.left = left, shown.top = top;
  shown.width = right - left + 1, shown.height = bottom - top + 1;
  shown.corners =
      right >= 0 && at(ax + right, ay + bottom) == 0xFFFFFF && at(ax + left, ay + top) == 0x0000AA;
  XDestroyImage(image);
  return shown;
}

std::string Describe(const ShownPicture& p) {
  return "picture " + std::to_string(p.width) + " x " + std::to_string(p.height) + " at " +
         std::to_string(p.left) + ", " + std::to_string(p.top) + " in " + std::to_string(p.areaW) +
         " x " + std::to_string(p.areaH);
}

bool Centred(const ShownPicture& p) {
  return std::abs(p.left - (p.areaW - p.left - p.width)) <= 1 &&
         std::abs(p.top - (p.areaH - p.top - p.height)) <= 1;
}

// The whole blue screen with its white bottom-right pixel: centred, 4:3, as large as fits, by
// itself within two seconds (the X server answers late on a loaded machine).
void ExpectWholePicture(const std::string& when) {
  ShownPicture p;
  bool whole = false;
  for (int i = 0; i < 40 && !whole; ++i) {
    if (i > 0) Settle(50);
    p = PictureOnDisplay();
    const bool fills = p.width >= p.areaW - 1 || p.height >= p.areaH - 1;
    const bool shaped = std::abs(p.width * 3 - p.height * 4) <= 8;
    whole = p.corners && fills && shaped && Centred(p);
  }
  Expect(whole, when + ": " + Describe(p));
}

void CheckKeys() {
  KeyboardHostClear();
  const struct {
    SDL_Scancode scancode;
    std::string code;
  } keys[] = {
      {SDL_SCANCODE_RETURN, "\r"},
      {SDL_SCANCODE_ESCAPE, "\x1b"},
      {SDL_SCANCODE_BACKSPACE, "\b"},
      {SDL_SCANCODE_TAB, "\t"},
      {SDL_SCANCODE_UP, std::string("\0H", 2)},
      {SDL_SCANCODE_PAGEDOWN, std::string("\0Q", 2)},
      {SDL_SCANCODE_DELETE, std::string("\0S", 2)},
      {SDL_SCANCODE_F1, std::string("\0;", 2)},
      {SDL_SCANCODE_F10, std::string("\0D", 2)},
      {SDL_SCANCODE_F12, std::string("\0\x86", 2)},
  };
  for (const auto& k : keys) {
    PushKey(k.scancode);
    Settle(20);
    const std::string got = InKey();
    Expect(got == k.code, std::string("key ") + SDL_GetScancodeName(k.scancode));
  }
  // Text: ASCII as it is, Latin-1 in the DOS code page, the rest dropped.
  PushText("a \xC3\xA9\xE2\x82\xAC\xC3\x9C~");
  Settle(20);
  std::string typed;
  for (std::string k = InKey(); !k.empty(); k = InKey()) typed += k;
  Expect(typed == "a \x82\x9A~", "typed text in code page 437");
}

// What the window shows: a blue 320 x 200 screen, letterboxed in black, with the arrow at
// screen pixel (100, 50): black tip, white inside.
void CheckPicture(const char* picturePath) {
  SetUpScreen(7);
  FilledBox(0, 0, 319, 199, 1);
  ResizeWindow(1600, 960);
  PushMotion(160 + 100 * 4 + 1, 50 * 48 / 10 + 1);
  SDL_Renderer* renderer = SDL_GetRenderer(GameWindow());
  std::vector<uint32_t> pixels(1600 * 960);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 1600 + x] & 0xFFFFFF; };
  // The centre of a screen pixel (sx, sy) in the window.
  auto screen = [&](float sx, float sy) {
    return at(160 + static_cast<int>((sx + 0.5f) * 4), static_cast<int>((sy + 0.5f) * 4.8f));
  };
  // The pointer's move reaches the picture within a second, also on a loaded machine.
  for (int i = 0; i < 20; ++i) {
    Settle(60);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), 1600 * 4)) {
      Expect(false, std::string("cannot read the window: ") + SDL_GetError());
      return;
    }
    if (screen(100, 50) == 0 && screen(101, 52) == 0xFFFFFF) break;
  }
  Expect(at(80, 480) == 0 && at(1520, 480) == 0, "black beside the picture");
  Expect(screen(10, 10) == 0x0000AA && screen(319, 199) == 0x0000AA, "blue screen");
  Expect(screen(100, 50) == 0 && screen(101, 52) == 0xFFFFFF && screen(100, 66) == 0,
         "arrow at (100, 50)");
  Expect(screen(112, 50) == 0x0000AA && screen(99, 50) == 0x0000AA, "nothing around the arrow");
  ShowMouse(0);
  Settle(60);
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), 1600 * 4);
  Expect(screen(101, 52) == 0x0000AA, "hidden arrow");
  Expect(PagePixel(0, 101, 52) == 1, "the arrow never goes into the video page");
  if (picturePath) {
    ShowMouse(1);
    Settle(60);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), 1600 * 4);
    Expect(WritePng(picturePath, pixels.data(), 1600, 960), "picture written");
  }
}

// Whole pixels: every screen pixel a square block of the largest whole size that fits, centred.
void CheckWholePixels() {
  SetUpScreen(7);
  ShowMouse(0);
  FilledBox(0, 0, 319, 199, 1);
  Point(319, 199, 15);
  WholePixelScaling = true;
  ResizeWindow(1600, 960);  // 5 times across, but only 4 times down
  Settle(60);
  const ShownPicture p = PictureOnDisplay();
  WholePixelScaling = false;
  Expect(p.corners && p.width == 1280 && p.height == 800 && Centred(p),
         "whole pixels: " + Describe(p));
}

void CheckFullscreen() {
  // Alt+Enter switches to full screen and back; it is no key for the game. The whole screen is
  // in the picture after each switch, not a part of it blown up.
  SetUpScreen(7);
  ShowMouse(0);
  FilledBox(0, 0, 319, 199, 1);
  Point(319, 199, 15);
  Settle(60);
  ExpectWholePicture("before Alt+Enter");
  for (int round = 1; round <= 2; ++round) {
    const std::string r = " (" + std::to_string(round) + ")";
    PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    Settle(200);
    Expect(SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_FULLSCREEN, "Alt+Enter: full screen" + r);
    ExpectWholePicture("full screen" + r);
    PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    Settle(200);
    Expect(!(SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_FULLSCREEN), "Alt+Enter: window" + r);
    ExpectWholePicture("back in the window" + r);
  }
  Expect(InKey().empty(), "Alt+Enter is no key for the game");
  // The port options, as the start-up applies them: full screen, then a window of a given size.
  FullscreenWindow = true;
  ApplyWindowOptions();
  Settle(200);
  Expect(SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_FULLSCREEN, "fullscreen = on");
  ExpectWholePicture("fullscreen = on");
  FullscreenWindow = false;
  WindowWidth = 1000, WindowHeight = 700;
  ApplyWindowOptions();
  Settle(200);
  int w = 0, h = 0;
  SDL_GetWindowSize(GameWindow(), &w, &h);
  Expect(!(SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_FULLSCREEN) && w == 1000 && h == 700,
         "window_size = 1000x700: " + std::to_string(w) + " x " + std::to_string(h));
  ExpectWholePicture("window_size = 1000x700");
  WindowWidth = WindowHeight = 0;
}

// What the work writes on standard error.
template <typename Work>
std::string StandardErrorOf(Work work) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* file = std::tmpfile();
  dup2(fileno(file), STDERR_FILENO);
  work();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// PrintScreen writes the screen itself, at its own size and without the pointer, into the
// screenshot directory, never over an earlier picture, and says where in a path that holds
// from any folder, also when the directory was given relative to the current one.
void CheckScreenshots() {
  SetUpScreen(7);
  FilledBox(0, 0, 319, 199, 1);
  const std::string relative = "quintrix-probe-" + std::to_string(SteadyMicroseconds());
  std::filesystem::create_directories(relative);
  const auto dir = std::filesystem::absolute(relative);
  SetScreenshotDirectory(relative);
  PushMotion(160 + 100 * 4 + 1, 50 * 48 / 10 + 1);
  PushKey(SDL_SCANCODE_PRINTSCREEN);
  PushKey(SDL_SCANCODE_PRINTSCREEN);
  const std::string said = StandardErrorOf([] { Settle(50); });
  Expect(said.rfind("Screenshot saved to " + (dir / "quintrix-").string(), 0) == 0,
         "the screenshot's absolute path is printed: " + said);
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ++pictures;
    Expect(ReadPng(entry.path().string(), pixels, w, h) && w == 320 && h == 200 &&
               pixels[10 * 320 + 10] == 0x0000AA && pixels[52 * 320 + 101] == 0x0000AA,
           "screenshot " + entry.path().string());
  }
  Expect(pictures == 2, "two screenshots, got " + std::to_string(pictures));
  Expect(InKey().empty(), "PrintScreen is no key for the game");
  std::filesystem::remove_all(dir);
}

// Without an audio device the player reads one line of ours, no chatter of the sound library.
void CheckSound() {
  SDL_setenv("SDL_AUDIODRIVER", "alsa", 0);
  bool opened = false;
  const std::string said = StandardErrorOf([&] { opened = AudioDeviceOpen(); });
  AudioDeviceClose();
  Expect(said.find("ALSA lib") == std::string::npos, "no ALSA chatter: " + said);
  Expect(opened || said.rfind("No sound: ", 0) == 0, "no sound, said once: " + said);
}

// Closing the window ends the program through the forced exit (here: status 3).
void CheckClose() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  int status = -1;
  try {
    Settle(50);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  Expect(status == 3, "closing the window ends the program");
}

// What docks and task bars read of the window: its class, which must be the menu entry's
// StartupWMClass (the desktop ID), and its icon, which must be the game's own.
void CheckIdentity() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(GameWindow(), &info) || info.subsystem != SDL_SYSWM_X11) {
    Expect(false, "the window is an X11 window");
    return;
  }
  Display* display = info.info.x11.display;
  const Window window = info.info.x11.window;
  XClassHint hint{};
  const bool classed = XGetClassHint(display, window, &hint);
  Expect(classed && hint.res_name && hint.res_class &&
             std::string(hint.res_name) == QUINTRIX_APP_ID &&
             std::string(hint.res_class) == QUINTRIX_APP_ID,
         std::string("WM_CLASS is ") + QUINTRIX_APP_ID);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);

  Atom type = 0;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  const bool got =
      XGetWindowProperty(display, window, icon, 0, 2 + WindowIconSize * WindowIconSize, False,
                         AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
      data && format == 32 && items == 2 + WindowIconSize * WindowIconSize;
  // A 32-bit property arrives as longs; each pixel is 0xAARRGGBB.
  const auto* words = reinterpret_cast<const unsigned long*>(data);
  bool same = got && words[0] == WindowIconSize && words[1] == WindowIconSize;
  for (int i = 0; same && i < WindowIconSize * WindowIconSize; ++i)
    same = (words[2 + i] & 0xFFFFFF) == WindowIconPixels[i];
  Expect(same, "_NET_WM_ICON is the game's icon");
  if (data) XFree(data);
}

int Check(const char* picturePath) {
  CheckIdentity();
  LoadMouseCaller();
  InitMouse();
  CheckPointerPlaces();
  CheckButtons();
  CheckKeys();
  CheckPicture(picturePath);
  CheckWholePixels();
  CheckFullscreen();
  CheckScreenshots();
  CheckSound();
  CheckClose();
  std::printf("%d passed, %d failed\n", Passes, Failures);
  return Failures == 0 ? 0 : 1;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::atomic<int64_t> ClickedAt{0};
std::atomic<bool> Clicking{true};

// Clicks at random moments, so that each finds the backend asleep in its wait.
void Clicker(int clicks) {
  std::mt19937 random(7);
  for (int i = 0; i < clicks && Clicking; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + random() % 90));
    const int x = 100 + static_cast<int>(random() % 1000),
              y = 100 + static_cast<int>(random() % 700);
    PushMotion(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ClickedAt = SteadyMicroseconds();
    PushButton(true, SDL_BUTTON_LEFT, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    PushButton(false, SDL_BUTTON_LEFT, x, y);
  }
  Clicking = false;
  PushMotion(5, 5);  // ends the last wait
}

int Measure(int seconds) {
  LoadMouseCaller();
  InitMouse();
  SetUpScreen(7);
  DrawRaisedFrame(0, 0, 319, 199, 7);
  Settle(500);

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(SDL_GetRenderer(GameWindow()), &info);
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(GameWindow(), &windowW, &windowH);
  std::printf("renderer %s, window %d x %d\n", info.name, windowW, windowH);

  // Waiting for a click that does not come, as the game's loops do: WaitMouseEvent again and
  // again (it returns at once on most pointer positions).
  const double cpu0 = CpuSeconds();
  const int64_t wall0 = SteadyMicroseconds();
  while (SteadyMicroseconds() - wall0 < seconds * 1000000LL) WaitMouseEvent();
  const double idle = (CpuSeconds() - cpu0) / ((SteadyMicroseconds() - wall0) / 1e6);
  std::printf("probe idle CPU in WaitMouseEvent over %d s: %.2f%% of one core\n", seconds,
              idle * 100);

  // Each click draws a box in a new colour; the latency ends with the present that shows it.
  const int clicks = 60;
  std::vector<double> latencies, noticed, presented;
  std::thread clicker(Clicker, clicks);
  float colour = 1;
  while (Clicking || MouseDriverButtons() != 0) {
    WaitMouseEvent();
    if (MouseState.Buttons != 1) continue;
    const int64_t clicked = ClickedAt, seen = SteadyMicroseconds();
    ShowMouse(0);
    colour = colour >= 15 ? 1 : colour + 1;
    FilledBox(100, 60, 220, 140, colour);
    ShowMouse(1);
    const uint64_t drawn = ScreenGeneration();
    while (PresentedGeneration() < drawn) ReadMouse();
    latencies.push_back((PresentedAt() - clicked) / 1000.0);
    noticed.push_back((seen - clicked) / 1000.0);
    presented.push_back((PresentedAt() - seen) / 1000.0);
    WaitMouseRelease();
  }
  clicker.join();
  if (latencies.empty()) {
    std::printf("no click arrived\n");
    return 1;
  }
  const auto report = [](const char* what, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    const auto pick = [&](double q) { return ms[static_cast<size_t>(q * (ms.size() - 1))]; };
    std::printf("%s over %zu clicks: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n",
                what, ms.size(), pick(0.5), pick(0.95), ms.back());
  };
  report("click to present", latencies);
  report("  click to the game's reading", noticed);
  report("  drawing to present", presented);
  return latencies.size() == static_cast<size_t>(clicks) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command != "check" && command != "measure") {
    std::fprintf(stderr, "usage: quintrix-window-probe check [PICTURE.png] | measure [SECONDS]\n");
    return 2;
  }
  // The check reads back the window; the software renderer keeps what it presented.
  if (command == "check") SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  NameWindowClass();
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !OpenWindow()) {
    std::fprintf(stderr, "quintrix-window-probe: no window: %s\n", SDL_GetError());
    return 2;
  }
  // Without the game, a forced end has nothing to save: it ends the probe with status 3.
  StartPlatform(WindowBackend, nullptr);
  int status = 0;
  try {
    status = command == "check" ? Check(argc > 2 ? argv[2] : nullptr)
                                : Measure(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  CloseWindow();
  SDL_Quit();
  return status;
}
