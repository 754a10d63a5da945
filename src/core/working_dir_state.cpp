#include "core/working_dir.h"

std::string WorkingDir;
std::string SearchRoot = "/";
