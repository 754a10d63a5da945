// The command lines of the game's tools: settings as pairs of a name and its value
// ("games 100 seed 3"), each tool asking for the ones it knows.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "whole_number.h"

class ToolArguments {
 public:
  // usage: what follows "usage: " in the message of a bad command line.
  ToolArguments(std::string program, std::string usage, int argc, const char* const* argv)
      : program_(std::move(program)), usage_(std::move(usage)) {
    for (int i = 1; i < argc; i += 2) {
      const std::string name = argv[i];
      if (i + 1 >= argc) Fail(name + " needs a value");
      order_.push_back(name);
      given_[name] = argv[i + 1];  // the last of a repeated setting counts
    }
  }

  bool Given(const std::string& name) const { return given_.count(name) != 0; }

  std::string Text(const std::string& name, const std::string& fallback) {
    asked_.push_back(name);
    const auto it = given_.find(name);
    return it == given_.end() ? fallback : it->second;
  }

  // A whole number from low to high; a bad one ends the tool saying so.
  int Number(const std::string& name, int fallback, int low, int high) {
    const std::string text = Text(name, "");
    if (!Given(name)) return fallback;
    int value = 0;
    if (!IsWholeNumber(text, low, high, value)) {
      Fail(name + " takes a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not \"" + text + "\"");
    }
    return value;
  }

  // After every setting was asked for: a name no one asked for is refused.
  void RefuseUnknown() const {
    for (const std::string& name : order_) {
      bool known = false;
      for (const std::string& asked : asked_) known = known || asked == name;
      if (!known) Fail("unknown setting \"" + name + "\"");
    }
  }

  [[noreturn]] void Fail(const std::string& problem) const {
    std::fprintf(stderr, "%s: %s\nusage: %s %s\n", program_.c_str(), problem.c_str(),
                 program_.c_str(), usage_.c_str());
    std::exit(2);
  }

 private:
  std::string program_, usage_;
  std::vector<std::string> order_, asked_;
  std::map<std::string, std::string> given_;
};
