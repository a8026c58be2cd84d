#pragma once
// The terminal's type as terminfo describes it (TERM), and whether a program can run on it.

#include <optional>
#include <string>

namespace pc::terminal {

struct TerminalType {
  std::optional<std::string> name;  // TERM; nothing when it is not set
  bool cursorAddressing = true;     // it can move the cursor to a given cell
  bool directColour = false;        // terminfo's RGB or Tc
  int colours = 256;                // terminfo's colors; -1 where it gives none
};

// Why a program cannot run on this type (no TERM, or no cursor addressing), or an empty string.
std::string terminalTypeProblem(const TerminalType& type);

}  // namespace pc::terminal
