#include "core/working_dir.h"

std::string WorkingDir;
std::vector<std::string> InstalledDataDirectories = {QUINTRIX_DATA_DIR};
std::string DataDirectory;
std::string SearchRoot = "/";
