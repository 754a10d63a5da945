// The headless backend: a full citizen beside the window, not a mock. Time is virtual, so
// every wait ends deterministically and costs no wall time.
#include "platform/host/backend.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/audio/sound.h"
#include "platform/audio/synth.h"
#include "platform/headless/headless.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/host/png.h"
#include "platform/host/window_options.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/video.h"
#include "platform/view/host_view.h"

namespace {

enum class Action { MovePixel, MoveDriver, Buttons, Key, Shot, View, Record, Close, Hide, End };

struct Event {
  int64_t at = 0;  // virtual ms
  Action action = Action::End;
  int x = 0, y = 0;
  std::string text;
  int line = 0;
};

constexpr int64_t MsPerDay = 86400000;
int64_t StartMs = 12 * 3600 * 1000;
int64_t Now = 0;
std::vector<Event> Script;
size_t Next = 0;
bool ScriptLoaded = false;
int HeldButtons = 0;

bool AudioOpen = false;
int64_t FramesRendered = 0;
bool Recording = false;
std::string RecordPath;
std::vector<int16_t> Recorded;
bool LastRenderedSilent = true;

std::string KeyCode(const std::string& name) {
  if (std::string code = BiosKeyCode(KeyNames::Short, name); !code.empty()) return code;
  if (name.size() == 1 && static_cast<unsigned char>(name[0]) >= 32) return name;
  return {};
}

int ButtonBit(const std::string& name) {
  if (name.empty() || name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 4;
  return 0;
}

void FlushRecording() {
  if (!Recording) return;
  Bytes wav;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    wav.push_back(static_cast<uint8_t>(v));
    wav.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* name) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(name[i]));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(Recorded.size() * 2);
  wav.reserve(44 + dataBytes);
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(2);
  put32(SoundSampleRate);
  put32(SoundSampleRate * 4);
  put16(4);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (const int16_t s : Recorded) put16(static_cast<uint16_t>(s));
  WriteFileAtomic(RecordPath, wav);
}

void RenderAudio() {
  if (!AudioOpen) return;
  const int64_t due = Now * SoundSampleRate / 1000;
  int16_t buffer[2 * 512];
  while (FramesRendered < due) {
    const int frames = static_cast<int>(std::min<int64_t>(512, due - FramesRendered));
    SoundRender(buffer, frames);
    ApplySoundVolume(buffer, frames);
    if (Recording && 2 * (Recorded.size() + 2 * static_cast<size_t>(frames)) > LongestRecording) {
      // The WAV header holds its sizes in 32 bits: a longer recording would have wrapped them.
      ReportToTerminal("record: " + RecordPath + " holds all a WAV file can hold (" +
                       std::to_string(Recorded.size() / 2) + " frames); the recording stops.");
      FlushRecording();
      Recording = false;
      Recorded.clear();
    }
    if (Recording) Recorded.insert(Recorded.end(), buffer, buffer + 2 * frames);
    FramesRendered += frames;
    LastRenderedSilent = SoundSilent(buffer, frames);
  }
}

// At the end, a song that was stopped plays out its fade as a device would before closing: the
// recording ends in digital silence, not in the middle of a wave.
void RenderFade() {
  if (!AudioOpen || LastRenderedSilent || SynthSongPlaying()) return;
  int16_t buffer[2 * 512];
  bool sounding = true;
  for (int done = 0; sounding;) {
    sounding = RenderSoundFade(buffer, 512, done);
    if (Recording) Recorded.insert(Recorded.end(), buffer, buffer + 2 * 512);
  }
}

void Apply(const Event& e) {
  switch (e.action) {
    case Action::MovePixel:
      MouseHostMove(e.x * MouseUnitsPerPixelX(), e.y);
      break;
    case Action::MoveDriver:
      MouseHostMove(e.x, e.y);
      break;
    case Action::Buttons:
      HeldButtons = e.x;
      MouseHostButtons(HeldButtons);
      break;
    case Action::Key:
      KeyboardHostPush(e.text);
      break;
    case Action::Shot:
    case Action::View: {
      // A view is the screen as the player sees it, with the driver's arrow over it.
      const bool view = e.action == Action::View;
      int w = 0, h = 0;
      const uint32_t* pixels = view ? ComposeFrame(w, h) : RenderVisibleScreen(w, h);
      if (!WritePng(e.text, pixels, w, h))
        ReportToTerminal(std::string(view ? "view" : "shot") + ": cannot write " + e.text);
      break;
    }
    case Action::Record:
      Recording = true;
      RecordPath = e.text;
      Recorded.clear();
      break;
    case Action::Close:
      ForcedEnd();
      break;
    case Action::Hide:
      KeepForClose();
      break;
    case Action::End:
      throw ProgramEnd{3};
  }
}

// The longest timeline a script may have: far beyond any run anyone waits for, and far from
// where the millisecond counts could overflow.
constexpr double MaxScriptSeconds = 1e6;
// Pointer positions, like the driver's, are 16-bit numbers.
constexpr long long MaxCoordinate = 32767;

// The next word as a whole number; false when it is none or lies outside [low, high], with the
// reason in problem.
bool ReadWhole(std::istringstream& args, long long low, long long high, int& value,
               std::string& problem) {
  std::string word;
  if (!(args >> word)) return false;
  // A plus sign was always allowed (scripts were read by the stream before the ranges were
  // checked), though from_chars takes none.
  const size_t sign = word.size() > 1 && word[0] == '+' && word[1] != '-' ? 1 : 0;
  long long number = 0;
  const auto [end, error] = std::from_chars(word.data() + sign, word.data() + word.size(), number);
  if (end != word.data() + word.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range))
    return false;
  if (error == std::errc::result_out_of_range || number < low || number > high) {
    problem =
        word + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")";
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

}  // namespace

// The RIFF size, 36 bytes more than the samples', must fit in its 32 bits.
uint64_t LongestRecording = UINT32_MAX - 36;

bool LoadScript(const std::string& text, std::string& error) {
  Script.clear();
  Next = 0;
  ScriptLoaded = false;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  const int64_t start = Now;  // a script's timeline starts when it is loaded
  int64_t t = start;
  bool first = true;
  // The buttons held at this point of the script, so that "up" releases only its button.
  int held = 0;
  auto fail = [&](const std::string& message) {
    error = "line " + std::to_string(number) + ": " + message;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string command, rest;
    {
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line[start] == '#') continue;
      const size_t end = line.find_first_of(" \t", start);
      command = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (end != std::string::npos) {
        const size_t r = line.find_first_not_of(" \t", end);
        if (r != std::string::npos) rest = line.substr(r);
      }
    }
    // "type" keeps its text verbatim (spaces and '#' included); everything else drops comments.
    if (command != "type") {
      const size_t hash = rest.find('#');
      if (hash != std::string::npos) rest.erase(hash);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    }
    std::istringstream args(rest);
    auto event = [&](Action a) {
      Event e;
      e.at = t;
      e.action = a;
      e.line = number;
      return e;
    };
    if (command == "at") {
      if (!first) return fail("'at' must be the first line");
      int h = 0, m = 0;
      double s = 0;
      // Any number of digits, as ever ("012:00:00" is noon); the ranges below bound them.
      if (std::sscanf(rest.c_str(), "%d:%d:%lf", &h, &m, &s) != 3 || h < 0 || h > 23 || m < 0 ||
          m > 59 || !(s >= 0 && s < 60))
        return fail("expected at HH:MM:SS.SS");
      StartMs = (h * 3600 + m * 60) * 1000 + static_cast<int64_t>(std::llround(s * 1000)) - Now;
    } else if (command == "move" || command == "driver" || command == "click") {
      int x = 0, y = 0;
      std::string button, extra, problem;
      if (!ReadWhole(args, -MaxCoordinate - 1, MaxCoordinate, x, problem) ||
          !ReadWhole(args, -MaxCoordinate - 1, MaxCoordinate, y, problem))
        return fail(problem.empty() ? "expected " + command + " X Y" : problem);
      args >> button >> extra;
      if (command != "click" && !button.empty()) return fail("unexpected '" + button + "'");
      if (!extra.empty() || (command == "click" && !ButtonBit(button)))
        return fail("expected click X Y [left|right|middle]");
      Event e = event(command == "driver" ? Action::MoveDriver : Action::MovePixel);
      e.x = x, e.y = y;
      Script.push_back(e);
      if (command == "click") {
        // Only the clicked button goes down and up again; buttons held before stay held.
        Event down = event(Action::Buttons);
        down.x = held | ButtonBit(button);
        Script.push_back(down);
        Event up = event(Action::Buttons);
        up.at += 50;
        up.x = held = held & ~ButtonBit(button);
        Script.push_back(up);
        t += 100;
      } else {
        t += 20;
      }
    } else if (command == "down" || command == "up") {
      const int bit = ButtonBit(rest);
      if (!bit) return fail("expected " + command + " [left|right|middle]");
      Event e = event(Action::Buttons);
      e.x = held = command == "down" ? (held | bit) : (held & ~bit);
      Script.push_back(e);
      t += 20;
    } else if (command == "key") {
      const std::string code = KeyCode(rest);
      if (code.empty()) return fail("unknown key '" + rest + "'");
      Event e = event(Action::Key);
      e.text = code;
      Script.push_back(e);
      t += 50;
    } else if (command == "type") {
      for (const char ch : rest) {
        Event e = event(Action::Key);
        e.text = std::string(1, ch);
        Script.push_back(e);
        t += 50;
      }
    } else if (command == "wait") {
      double s = -1;
      if (!(args >> s) || !(s >= 0)) return fail("expected wait SECONDS");
      if (s > MaxScriptSeconds ||
          static_cast<double>(t - start) + s * 1000 > MaxScriptSeconds * 1000)
        return fail("the script would run longer than " +
                    std::to_string(static_cast<int>(MaxScriptSeconds)) + " seconds");
      t += static_cast<int64_t>(std::llround(s * 1000));
    } else if (command == "shot" || command == "view" || command == "record") {
      if (rest.empty()) return fail("expected " + command + " FILE");
      Event e = event(command == "shot"   ? Action::Shot
                      : command == "view" ? Action::View
                                          : Action::Record);
      e.text = rest;
      Script.push_back(e);
    } else if (command == "close") {
      Script.push_back(event(Action::Close));
    } else if (command == "hide") {
      Script.push_back(event(Action::Hide));
    } else {
      return fail("unknown command '" + command + "'");
    }
    first = false;
  }
  Event end;
  end.at = t;
  end.action = Action::End;
  end.line = number;
  Script.push_back(end);
  ScriptLoaded = true;
  return true;
}

int RunHeadless(void (*program)()) {
  int status = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  RenderAudio();
  RenderFade();
  FlushRecording();
  Recording = false;
  // The run is over: what is left of its script must not reach whatever runs next.
  Script.clear();
  Next = 0;
  ScriptLoaded = false;
  return status;
}

int64_t VirtualMilliseconds() {
  return Now;
}

void SetVirtualClock(double secondsSinceMidnight) {
  StartMs = static_cast<int64_t>(std::llround(secondsSinceMidnight * 1000)) - Now;
}

namespace {

void HeadlessPoll(PollKind) {
  ++Now;
  RenderAudio();
  while (ScriptLoaded && Next < Script.size() && Script[Next].at <= Now) {
    const Event e = Script[Next++];
    Apply(e);
  }
}

int64_t HeadlessMillisecondsSinceMidnight() {
  return ((StartMs + Now) % MsPerDay + MsPerDay) % MsPerDay;
}

bool OpenAudio() {
  AudioOpen = true;
  FramesRendered = Now * SoundSampleRate / 1000;
  return true;
}
void CloseAudio() {
  RenderAudio();
  AudioOpen = false;
}
// Audio is rendered inside the polls, on the game's own thread: there is nothing to lock.
void NoLock() {}

}  // namespace

// No window: the options that shape it have nothing to act on.
const Backend HeadlessBackend{
    HeadlessPoll, HeadlessMillisecondsSinceMidnight, OpenAudio, CloseAudio, NoLock, NoLock,
    nullptr};
