#include "core/command_line.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/working_dir.h"
#include "platform/host/files.h"

int FullscreenChoice = -1;

namespace {

constexpr const char* Usage =
    "Usage: quintrix [OPTION]...\n"
    "QUINTRIX - Connect 5 with artificial intelligence.\n"
    "\n"
    "  --fullscreen   start in full screen (Alt+Enter switches while playing)\n"
    "  --windowed     start in a window\n"
    "  --data DIR     take the game's data files from DIR, without searching\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n"
    "The options, statistics, saved game, port options (quintrix.cfg) and screenshots\n"
    "of an installed game are kept in $XDG_DATA_HOME/quintrix (~/.local/share/quintrix).\n";

int Refuse(const std::string& message) {
  std::fprintf(stderr, "quintrix: %s\nTry 'quintrix --help' for the options.\n", message.c_str());
  return 2;
}

}  // namespace

int ReadCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("quintrix %s\n", QUINTRIX_VERSION);
      return 0;
    }
    if (arg == "--fullscreen" || arg == "--windowed") {
      FullscreenChoice = arg == "--fullscreen" ? 1 : 0;
    } else if (arg == "--data" || arg.rfind("--data=", 0) == 0) {
      std::string dir = arg == "--data" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(7);
      if (dir.empty()) return Refuse("--data needs a folder");
      // Said now, naming the folder, rather than as a font missing from it once a window is up.
      std::error_code error;
      const auto status = std::filesystem::status(dir, error);
      if (!std::filesystem::exists(status))
        return Refuse("--data " + dir + ": there is no such folder");
      if (!std::filesystem::is_directory(status)) return Refuse("--data " + dir + ": not a folder");
      DataDirectory = WithSlash(dir);
    } else {
      return Refuse("unknown option '" + arg + "'");
    }
  }
  return -1;
}
