#pragma once
// Reads the terminal's type from terminfo, once at start.

#include <optional>
#include <string>

#include "pc/host/probe/terminal_type.hpp"

namespace pc::terminal {

// What terminfo says about the type `name`. A type terminfo does not know is taken as an
// xterm-compatible one: cursor addressing and 256 colours.
TerminalType readTerminalType(std::optional<std::string> name);

}  // namespace pc::terminal
