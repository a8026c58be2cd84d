#pragma once
// How the output is made for this terminal, decided once at start: the colour depth and the
// character set, chosen from what the environment, terminfo, the locale and the start-up probe
// say about it.

#include <optional>
#include <string>
#include <string_view>

#include "pc/host/cells/colour_escape.hpp"
#include "pc/host/cells/seven_bit.hpp"
#include "pc/host/probe/terminal_type.hpp"

namespace pc::terminal {

struct TerminalProfile {
  ColourDepth colourDepth = ColourDepth::indexed256;
  CharacterSet characters = CharacterSet::utf8;
};

// The variables that say something about the terminal.
struct TerminalEnvironment {
  std::optional<std::string> term;       // TERM
  std::optional<std::string> colorTerm;  // COLORTERM
  bool insideScreen = false;             // STY is set: GNU screen runs the program
  bool insideTmux = false;               // TMUX is set: tmux runs the program
  bool insideMlterm = false;             // MLTERM is set: mlterm runs the program
};

// Direct colour inside tmux, which converts it for a client that cannot show it; where
// COLORTERM says truecolor or 24bit; in mlterm, whose terminfo type has 8 colours, which sets
// no COLORTERM and reads back no colour, but shows direct colour (some of it through a palette
// of its own); where terminfo says so; or where the terminal read back the probe's direct
// colour. Inside GNU screen (STY is set, or TERM is screen* outside tmux,
// whose older default type has that name too) neither tmux nor COLORTERM counts: screen keeps
// a palette of its own and passes no direct colour on. Else by terminfo's colour count: 256,
// 16 or 8 (fewer or none count as 8).
ColourDepth chooseColourDepth(const TerminalEnvironment& environment, const TerminalType& type,
                              bool directColourReadBack);

// UTF-8 for the codeset of a UTF-8 locale (in any spelling), 7-bit bytes for any other.
CharacterSet characterSetFor(std::string_view codeset);

}  // namespace pc::terminal
