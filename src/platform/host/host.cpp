#include "platform/host/host.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/host/backend.h"
#include "platform/host/files.h"

namespace {
std::string Screenshots;
volatile std::sig_atomic_t TerminationSignal = 0;
bool Terminating = false;

void NoteTermination(int signal) {
  TerminationSignal = signal;
}
}  // namespace

void EndProgram(int status) {
  throw ProgramEnd{status};
}

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool TerminationRequested() {
  return TerminationSignal != 0;
}

void Poll(PollKind kind) {
  BackendPoll(kind);
  // The forced end itself polls (it may save and draw); it must not start over inside.
  if (TerminationSignal != 0 && !Terminating) {
    Terminating = true;
    ReportToTerminal("Signal " + std::to_string(TerminationSignal) + ": saving and ending.");
    ForcedExit();
  }
}

std::string ProgramDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return WithSlash(exe.parent_path().string());
}

void SetScreenshotDirectory(const std::string& directory) {
  Screenshots = directory;
}
const std::string& ScreenshotDirectory() {
  return Screenshots;
}
