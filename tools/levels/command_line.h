// The options of the search commands (generate, tune, sweep): each name
// with what its value sets, read one after another; the bands of a slot
// (see parse_band_option) are read by all of them alike.
#pragma once

#include "level_score.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Option {
    std::string name;
    std::function<bool(const std::string&)> set;  // false: the value is no good
    bool takes_value = true;                      // a missing value reads as ""
};

// Numbers read as atoi, strtoull and atof read them: what is not a number is 0.
Option number(const std::string& name, int& to);
Option number(const std::string& name, uint64_t& to);
Option number(const std::string& name, double& to);
Option text(const std::string& name, std::string& to);
Option flag(const std::string& name, bool& to);

// Reads argv[1..]. Words not starting with '-' go to `arguments` (none are
// taken when it is null). On --help, an unknown option or a bad value it
// prints `help` and returns false with the exit status (0 for --help, 2).
bool read_options(int argc, char** argv, const std::vector<Option>& options, SlotBands& bands,
                  std::vector<std::string>* arguments, void (*help)(), int& status);
