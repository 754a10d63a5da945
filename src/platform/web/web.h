// The web page's side of the backend: the functions of library.js that the C++ side calls,
// and what the page calls back. Not for game code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/backend.h"

extern "C" {
// Implemented in library.js.
void quintrix_present(const uint32_t* frame, int width, int height, int x, int y, int w, int h);
void quintrix_output_size(int* size);  // the canvas's pixels: width, height
// The next host event: its kind (0 when none), its numbers and its key name (UTF-8).
int quintrix_take_event(double* numbers, char* text, int textSize);
void quintrix_show_host_cursor(int shown);
void quintrix_download_png(const uint32_t* pixels, int width, int height);
double quintrix_ms_since_midnight();
void quintrix_program_ended(int status);
int quintrix_synth_play(const uint8_t* data, int size, const char* soundFont, int volume);
void quintrix_synth_stop();
int quintrix_synth_playing();
void quintrix_synth_close();
// The FM chip's audio on (1) or off (0): the page's worklet plays what quintrix_render_fm (in
// synth.cpp) renders. 0 when the page has no audio worklet.
int quintrix_fm_audio(int on);
void quintrix_sleep(int ms);  // the browser runs meanwhile
// The answers of the question that waits for a key, one "key\trow\ttext" line each; empty when
// none waits.
void quintrix_offer_answers(const char* answers);
// The port's options for the settings panel, one "key = value" line each, and what went wrong
// with the last change ("" when nothing did).
void quintrix_show_options(const char* values, const char* problem);
}

// Host events, as library.js queues them.
enum WebEvent {
  WebNoEvent = 0,
  WebPointerMove = 1,  // x, y in canvas pixels
  WebButtons = 2,      // buttons (bit 0 left, bit 1 right, bit 2 middle), x, y
  WebKey = 3,          // the key's name (KeyboardEvent.key), alt held
  WebScreenshot = 4,
  WebResize = 5,
  WebClose = 6,   // the page is being left (pagehide), or another tab takes the game over
  WebHide = 7,    // the page was hidden: it may never be shown again
  WebOption = 8,  // "key=value" from the settings panel; "" asks for the options as they stand
};

// Its services, for StartPlatform.
extern const Backend PageBackend;
// What the page's settings panel reaches in the game: the port's options as they stand, and a
// change of one, which the game writes into its quintrix.cfg.
struct PageSettings {
  std::string (*values)();
  bool (*change)(const std::string& key, const std::string& value, std::string& problem);
};
// Runs the program (the game); the page shows what it ended with.
int RunWebGame(void (*program)(), const PageSettings& settings);
