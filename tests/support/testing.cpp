#include "support/testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/headless.h"
#include "platform/video.h"
#include "ui/mouse.h"

int RunWithScript(const std::string& script, void (*body)()) {
  std::string error;
  EXPECT_TRUE(LoadScript(script, error)) << error;
  return RunHeadless(body);
}

std::string GameFile(const std::string& name) {
  return std::string(QUINTRIX_GAME_DIR) + name;
}

std::string TemporaryDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "quintrix-test-" + std::to_string(getpid());
  if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

void PrepareMouse() {
  LoadMouseCaller();
  InitMouse();
  SetMouseRangeX(0, 319);
  SetMouseRangeY(0, 200);
}

void FillScreen(int colour) {
  FilledBox(0, 0, ScreenWidth() - 1, ScreenHeight() - 1, colour);
}
