#pragma once

#include <stdexcept>

namespace pc {

// Standard input or output is not a terminal, its type (TERM) cannot move the cursor, or it is
// smaller than 80x25.
struct TerminalUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace pc
