#include "ui/picture.h"

#include <algorithm>
#include <cstdint>

#include "common/trim.h"
#include "core/mouse_wait.h"
#include "core/timing.h"
#include "core/working_dir.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/pc/video.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

// Our pictures are a few tens of kilobytes; a 640 x 480 one is 150. Nothing beyond this much
// of a file is ever read.
constexpr size_t MaxPictureBytes = size_t{1} << 20;
constexpr int64_t HeaderBytes = 54;

// The player sees the message where the screen is: on the text screen, or in the top-left
// corner of a graphics screen; a player at a terminal reads it there too.
[[noreturn]] void RefusePicture(const std::string& message) {
  if (ScreenMode() == 0) {
    PrintLine(message);
  } else {
    FilledBox(0, 0, 6 * static_cast<float>(message.size()) + 3, 9, 0);
    DrawText(2, 2, 15, message);
  }
  ReportToTerminal(message);
  EndProgram(1);
}

}  // namespace

void ShowBitmap(const std::string& fileName) {
  if (Trim(fileName, " ").empty()) EndProgram(1);
  if (FileLength(fileName) == 0) {
    // An empty file stands for a missing one; it is not left lying about.
    if (FileExists(fileName)) DeleteFile(fileName);
    RefusePicture("File (" + fileName + ") not found!");
  }
  ShowBitmapFrom(ReadFileBytes(fileName, MaxPictureBytes).value_or(Bytes{}));
}

void ShowBitmapFrom(const Bytes& file) {
  const auto length = static_cast<int64_t>(std::min(file.size(), MaxPictureBytes));
  if (GetByte(file, 0) != 'B' || GetByte(file, 1) != 'M' || GetInt32(file, 14) != 40) {
    RefusePicture("Not a valid *.BMP file!");
  }
  if (GetInt32(file, 30) != 0) RefusePicture("This program will not diplay RLE encoded files");

  const int64_t dataOffset = static_cast<uint32_t>(GetInt32(file, 10));
  const int32_t width = GetInt32(file, 18);
  const int32_t height = GetInt32(file, 22);
  // Rows are the width rounded up to eight pixels, four bits a pixel.
  const int64_t rowBytes = (static_cast<int64_t>(width) + 7) / 8 * 4;
  // A header that points outside the file or promises rows longer than the file holds would
  // send the reader past the end.
  if (dataOffset < HeaderBytes || dataOffset > length || width <= 0 ||
      rowBytes > length - dataOffset) {
    RefusePicture("Not a valid *.BMP file!");
  }

  SetScreenMode(width < 321 && height < 201 ? 13 : 12);

  // Sixteen entries of blue, green, red and a spare byte; what the block lacks is black.
  for (int k = 0; k < 16; ++k) {
    auto channel = [&](int at) {
      const int64_t offset = HeaderBytes + 4 * k + at;
      return offset < dataOffset ? GetByte(file, static_cast<size_t>(offset)) / 4 : 0;
    };
    SetPaletteEntry(k, channel(2) + 256 * channel(1) + 65536 * channel(0));
  }

  // The bottom row comes first and lands at y = height (its low 16 bits, signed).
  int y = static_cast<int16_t>(height & 0xFFFF);
  const int64_t visibleBytes = std::min<int64_t>(width / 2, ScreenWidth() / 2);
  for (int64_t row = dataOffset; row < length && y >= 0; row += rowBytes, --y) {
    if (y >= ScreenHeight()) continue;
    const int64_t n = std::min(visibleBytes, length - row);
    for (int64_t i = 1; i <= n; ++i) {
      const uint8_t b = file[static_cast<size_t>(row + i - 1)];
      Point(static_cast<float>(2 * i), static_cast<float>(y), static_cast<float>(b / 16));
      Point(static_cast<float>(2 * i + 1), static_cast<float>(y), static_cast<float>(b & 15));
    }
  }
}

void ShowTitlePicture() {
  ShowBitmap(WorkingDir + "LOGO.QDX");
  Delay(2);
  DrawText(74, 180, 1, "Press a mouse key to start game");
  ShowMouse(1);
  do {
    WaitMouseEvent();
  } while (MouseState.Buttons == 0);
  WaitMouseRelease();
  ShowMouse(0);
}
