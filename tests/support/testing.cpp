#include "support/testing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/working_dir.h"
#include "platform/audio/synth.h"
#include "platform/headless/headless.h"
#include "platform/pc/video.h"
#include "records/saved_game.h"
#include "ui/mouse.h"
#include "ui/text.h"

namespace {

// The test programs' start: the headless backend, with the game's own forced exit. The FM bank
// lies with the build's data files, not beside the test programs; and each test plays the
// synthesizer it asks for, whatever the environment of the run says. Set once the program
// runs, after every static initialisation.
class SynthForTests : public ::testing::Environment {
 public:
  void SetUp() override {
    StartPlatform(HeadlessBackend, ForcedExit, KeepWhatACloseKeeps);
    FmBankPath = GameFile("QUINTRIX.FMB");
    unsetenv("QUINTRIX_SYNTH");
  }
};
[[maybe_unused]] ::testing::Environment* const SynthEnvironment =
    ::testing::AddGlobalTestEnvironment(new SynthForTests);

}  // namespace

int RunWithScript(const std::string& script, void (*body)()) {
  std::string error;
  EXPECT_TRUE(LoadScript(script, error)) << error;
  return RunHeadless(body);
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    if (output) output->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// Forks the runner with its standard output and error on the descriptor, which the parent
// closes.
pid_t StartRunnerOn(const std::string& dir, const std::string& script, int out) {
  const std::string runner = GameFile("quintrix-headless");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (chdir(dir.c_str()) == 0) execl(runner.c_str(), runner.c_str(), script.c_str(), nullptr);
    _exit(127);
  }
  close(out);
  return pid;
}

}  // namespace

pid_t StartRunner(const std::string& dir, const std::string& script, const std::string& output) {
  return StartRunnerOn(dir, script, open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
}

pid_t StartRunner(const std::string& dir, const std::string& script, int& terminal) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  terminal = ends[0];
  // dup2 clears close-on-exec on the copies the runner keeps.
  return StartRunnerOn(dir, script, ends[1]);
}

std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

std::string GameFile(const std::string& name) {
  return std::string(QUINTRIX_GAME_DIR) + name;
}

namespace {

// Removes the folders a test made once it has ended, passed or failed, and whatever of them is
// still there when the test program ends (a folder made outside any test).
class TemporaryFolders : public ::testing::EmptyTestEventListener {
 public:
  static TemporaryFolders& Get() {
    static TemporaryFolders* folders = [] {
      auto* created = new TemporaryFolders;  // the listener list owns it
      ::testing::UnitTest::GetInstance()->listeners().Append(created);
      std::atexit([] { Get().RemoveAll(); });
      return created;
    }();
    return *folders;
  }
  void Add(const std::filesystem::path& dir) { made.push_back(dir); }
  void OnTestEnd(const ::testing::TestInfo&) override { RemoveAll(); }

 private:
  void RemoveAll() {
    std::error_code ec;
    for (const auto& dir : made) std::filesystem::remove_all(dir, ec);
    made.clear();
  }
  std::vector<std::filesystem::path> made;
};

}  // namespace

std::string TemporaryDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "quintrix-test-" + std::to_string(getpid());
  if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TemporaryFolders::Get().Add(dir);
  return dir.string() + "/";
}

void LoadGameFont() {
  const std::string dir = WorkingDir;
  WorkingDir = GameFile("");
  LoadFont();
  WorkingDir = dir;
}

void PrepareMouse() {
  LoadMouseCaller();
  InitMouse();
  SetMouseRangeX(0, 319);
  SetMouseRangeY(0, 200);
}

std::vector<int> PagePixels(int page) {
  std::vector<int> pixels;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pixels.push_back(PagePixel(page, x, y));
  return pixels;
}

int CountPixels(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) n += PagePixel(0, x, y) == colour;
  return n;
}

void FillScreen(int colour) {
  FilledBox(0, 0, ScreenWidth() - 1, ScreenHeight() - 1, colour);
}
