/*
 * Links the program to its backend and carries the ways of ending it. StartPlatform stores the
 * backend and two procedures, which Poll, KeepForClose and ForcedEnd call later, skipping a
 * pointer that is null. A terminating signal is only noted when it arrives; the next Poll turns it
 * into ForcedEnd, which leaves by throwing ProgramEnd.
 */
#include "platform/host/host.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/host/backend.h"
#include "platform/host/files.h"

namespace {
std::string Screenshots;
volatile std::sig_atomic_t TerminationSignal = 0;
bool SignalAnswered = false;
Backend Current{};
void (*ForcedExitProcedure)() = nullptr;
void (*KeepProcedure)() = nullptr;
bool InForcedEnd = false;
bool Busy = false;

// Runs as a signal handler, where little is allowed, so it only stores the number in a
// sig_atomic_t; Poll reports it and starts the saving from ordinary code.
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

void SetHostBusy(bool busy) {
  Busy = busy;
}

bool HostBusy() {
  return Busy;
}

bool TerminationRequested() {
  return TerminationSignal != 0;
}

void StartPlatform(const Backend& backend, void (*forcedExit)(), void (*keepForClose)()) {
  Current = backend;
  ForcedExitProcedure = forcedExit;
  KeepProcedure = keepForClose;
}

void KeepForClose() {
  if (!InForcedEnd && KeepProcedure) KeepProcedure();
}

const Backend& CurrentBackend() {
  return Current;
}

void ForcedEnd() {
  if (InForcedEnd) return;
  InForcedEnd = true;
  // The procedure ends the program by throwing; a program without one ends here.
  struct Done {
    // The function is left by an exception, so a destructor has to lower the flag; otherwise later
    // calls would return at once and KeepForClose would stay off.
    ~Done() { InForcedEnd = false; }
  } done;
  if (ForcedExitProcedure) ForcedExitProcedure();
  EndProgram(3);
}

bool ForcedEndRunning() {
  return InForcedEnd;
}

void Poll(PollKind kind) {
  if (Current.poll) Current.poll(kind);
  // A signal is answered once: the forced end it starts polls too.
  if (TerminationSignal != 0 && !SignalAnswered) {
    SignalAnswered = true;
    ReportToTerminal("Signal " + std::to_string(TerminationSignal) + ": saving and ending.");
    ForcedEnd();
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
