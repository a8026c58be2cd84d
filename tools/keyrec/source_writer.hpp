#pragma once
// Prints records back as a recording source that compiles to the very same records.

#include <span>
#include <string>

#include "tools/keyrec/record.hpp"

namespace keyrec {

// One directive per line: an "attr" line wherever the attribute changes (starting from light grey
// on black), "text" for each run of typed characters up to a line end, and "enter", "back",
// "key" and "end" for the controls. Any record sequence is accepted, also one a person would
// never type; what no other directive can say is written as "raw".
std::string writeSource(std::span<const Record> records);

}  // namespace keyrec
