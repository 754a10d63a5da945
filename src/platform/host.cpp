#include "platform/host.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace {
std::string Screenshots;
}

void EndProgram(int status) {
  throw ProgramEnd{status};
}

void ReportToTerminal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::string ProgramDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::string dir = exe.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

void SetScreenshotDirectory(const std::string& directory) {
  Screenshots = directory;
}
const std::string& ScreenshotDirectory() {
  return Screenshots;
}
