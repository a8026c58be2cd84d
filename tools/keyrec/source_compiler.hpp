#pragma once
// Turns a recording source (the line-oriented text described in docs/recording-source.md) into
// records.

#include <string_view>
#include <vector>

#include "tools/keyrec/record.hpp"

namespace keyrec {

// Throws SourceError, naming the line, for the first fault found.
std::vector<Record> compileSource(std::string_view source);

}  // namespace keyrec
