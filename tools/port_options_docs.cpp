// quintrix-port-options-docs update|check FILE...: the port options' part of the README (a .md
// file) and of the manual page (a .6 file), written from the game's own table of the keys, so
// that the key, its default and its description are said in one place only. Each file holds
// the part between two marker lines; update rewrites what lies between them when it differs
// from the table, check only says which files differ (exit status 1).
#include <cstdio>
#include <optional>
#include <string>

#include "platform/host/files.h"
#include "settings/port_options.h"

namespace {

struct Markers {
  const char* begin;
  const char* end;
};

constexpr Markers MarkdownMarkers = {
    "<!-- The port options: written by make docs from src/settings/port_options.cpp. -->\n",
    "<!-- End of the port options. -->\n"};
constexpr Markers ManualMarkers = {
    ".\\\" The port options: written by make docs from src/settings/port_options.cpp.\n",
    ".\\\" End of the port options.\n"};

// A table cell's text: a bar would end the cell.
std::string MarkdownText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string MarkdownTable() {
  std::string table = "| Key | Default | What |\n|---|---|---|\n";
  for (const PortOptionText& option : PortOptionTexts())
    table += std::string("| `") + option.key + "` | `" + option.defaultValue + "` | " +
             MarkdownText(option.description) + " |\n";
  return table;
}

// Text for roff: a backslash is its escape, and a line must not start with a control character.
std::string RoffText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string ManualSection() {
  std::string section;
  for (const PortOptionText& option : PortOptionTexts())
    section += std::string(".TP\n.BR ") + RoffText(option.key) + " \" = \" " +
               RoffText(option.defaultValue) + "\n" + RoffText(option.description) + "\n";
  return section;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The file's text with the part between its markers written anew; nothing when the file does
// not hold each marker once, in order, at the start of a line.
std::optional<std::string> Rewritten(const std::string& path, const std::string& text,
                                     std::string& problem) {
  const bool markdown = EndsWith(path, ".md");
  if (!markdown && !EndsWith(path, ".6")) {
    problem = "neither a README (.md) nor a manual page (.6)";
    return std::nullopt;
  }
  const Markers markers = markdown ? MarkdownMarkers : ManualMarkers;
  const std::string begin = markers.begin, end = markers.end;
  const size_t first = text.find(begin);
  const size_t last = first == std::string::npos ? first : text.find(end, first + begin.size());
  if (first == std::string::npos || last == std::string::npos ||
      (first > 0 && text[first - 1] != '\n') || text[last - 1] != '\n' ||
      text.find(begin, first + 1) != std::string::npos ||
      text.find(end, last + 1) != std::string::npos) {
    problem = "has not each of the lines \"" + begin.substr(0, begin.size() - 1) + "\" and \"" +
              end.substr(0, end.size() - 1) + "\" once, in this order";
    return std::nullopt;
  }
  return text.substr(0, first + begin.size()) + (markdown ? MarkdownTable() : ManualSection()) +
         text.substr(last);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 3 || (mode != "update" && mode != "check")) {
    std::fprintf(stderr, "usage: quintrix-port-options-docs update|check FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    // The README is some 30 kB; a file a thousand times that is none of ours.
    constexpr size_t LongestFile = 32u << 20;
    const auto bytes = ReadFileBytes(path, LongestFile + 1);
    if (!bytes || bytes->size() > LongestFile) {
      std::fprintf(stderr, "quintrix-port-options-docs: cannot read %s\n", path.c_str());
      return 2;
    }
    const std::string text(bytes->begin(), bytes->end());
    std::string problem;
    const auto wanted = Rewritten(path, text, problem);
    if (!wanted) {
      std::fprintf(stderr, "quintrix-port-options-docs: %s %s\n", path.c_str(), problem.c_str());
      return 2;
    }
    if (*wanted == text) continue;
    if (mode == "check") {
      std::fprintf(stderr,
                   "%s: the port options differ from the table in "
                   "src/settings/port_options.cpp; make docs writes them.\n",
                   path.c_str());
      status = 1;
    } else if (WriteFileAtomic(path, Bytes(wanted->begin(), wanted->end()))) {
      std::fprintf(stderr, "%s: the port options written from the table.\n", path.c_str());
    } else {
      status = 1;
    }
  }
  return status;
}
