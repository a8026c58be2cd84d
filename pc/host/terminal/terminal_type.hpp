#pragma once
// The terminal's type as terminfo describes it (TERM), read once at start.

#include <optional>
#include <string>

namespace pc::terminal {

struct TerminalType {
  std::optional<std::string> name;  // TERM; nothing when it is not set
  bool cursorAddressing = true;     // it can move the cursor to a given cell
  bool directColour = false;        // terminfo's RGB or Tc
  int colours = 256;                // terminfo's colors; -1 where it gives none
};

// What terminfo says about the type `name`. A type terminfo does not know is taken as an
// xterm-compatible one: cursor addressing and 256 colours.
TerminalType readTerminalType(std::optional<std::string> name);

// Why a program cannot run on this type (no TERM, or no cursor addressing), or an empty string.
std::string terminalTypeProblem(const TerminalType& type);

}  // namespace pc::terminal
