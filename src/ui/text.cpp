#include "ui/text.h"

#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"

int16_t FontTable[FontCharacters][FontRowsPerCharacter + 1]{};

namespace {
constexpr size_t FontFileBytes = 2 * FontCharacters * FontRowsPerCharacter;
}

void LoadFont() {
  LoadFontFrom(ReadFileBytes(WorkingDir + "QUINTRIX.FNT", FontFileBytes).value_or(Bytes{}));
}

void LoadFontFrom(const Bytes& bytes) {
  // Only the first 1,536 bytes count; what a short file lacks reads as zero.
  for (int c = 0; c < FontCharacters; ++c) {
    for (int r = 1; r <= FontRowsPerCharacter; ++r) {
      FontTable[c][r] = GetInt16(bytes, 12 * c + 2 * (r - 1));
    }
  }
}

void DrawText(float x, float y, float colour, const std::string& text) {
  for (size_t i = 1; i <= text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i - 1]);
    if (code >= FontCharacters) continue;
    for (int r = 0; r <= 5; ++r) {
      const auto pattern = static_cast<uint16_t>(FontTable[code][r + 1]);
      if (pattern == 0) continue;
      const float left = x + 6 * static_cast<float>(i - 1);
      Line(left, y + r, left + 6, y + r, colour, pattern);
    }
  }
}

std::string InputText(float x, float y, float colour, float maxLength) {
  std::string typed;
  for (;;) {
    FilledBox(x, y, x + 6 * maxLength, y + 5, 0);
    DrawText(x, y, colour, typed);
    std::string key;
    while ((key = InKey()).empty()) {
    }
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == 8) {
      if (!typed.empty()) typed.pop_back();
    } else if (code == 13) {
      return typed;
    } else if (static_cast<float>(typed.size()) < maxLength && code >= 32 && code <= 126) {
      typed += key;
    }
  }
}

[[noreturn]] void EndWithFileErrors(const char* what, const std::vector<std::string>& names) {
  float y = 2;
  for (const std::string& name : names) {
    const std::string message = std::string(" ERROR: Could not ") + what + " " + name;
    ReportToTerminal(message);
    if (ScreenMode() == 0) {
      PrintLine(message);
    } else {
      FilledBox(0, y - 2, 6 * static_cast<float>(message.size()) + 3, y + 7, 0);
      DrawText(2, y, 15, message);
      y += 10;
    }
  }
  EndProgram(1);
}
