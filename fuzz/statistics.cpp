// The statistics record STATS.QDX: read, then shown on the statistics screen until its OK
// button is clicked.
#include "records/statistics.h"

#include "fuzzing.h"
#include "ui/frames.h"
#include "ui/mouse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzing();
  LoadStatisticsFrom(std::vector<uint8_t>(data, data + size));
  RunGameStep("click 160 152\nwait 1\n", [] {
    LoadMouseCaller();
    InitMouse();
    SetMouseRangeX(0, 319);
    SetMouseRangeY(0, 200);
    SaveBackdrop();
    ShowStatistics();
  });
  return 0;
}
