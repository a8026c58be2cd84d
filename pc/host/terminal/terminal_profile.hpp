#pragma once
// How the output is made for this terminal, decided once at start: the colour depth and the
// character set.

#include <optional>
#include <string>
#include <string_view>

#include "pc/host/terminal/colour_escape.hpp"
#include "pc/host/terminal/seven_bit.hpp"
#include "pc/host/terminal/terminal_features.hpp"
#include "pc/host/terminal/terminal_type.hpp"

namespace pc::terminal {

struct TerminalProfile {
  ColourDepth colourDepth = ColourDepth::indexed256;
  CharacterSet characters = CharacterSet::utf8;
};

// The profile of the terminal the program runs on, from the environment, terminfo, the locale
// and what the start-up probe found.
TerminalProfile profileNow(const TerminalFeatures& features);

// The variables that say something about the terminal.
struct TerminalEnvironment {
  std::optional<std::string> term;       // TERM
  std::optional<std::string> colorTerm;  // COLORTERM
  bool insideScreen = false;             // STY is set: GNU screen runs the program
};
TerminalEnvironment environmentNow();

// Direct colour where COLORTERM says truecolor or 24bit (not inside GNU screen, which does
// not pass it on), where terminfo says so, or where the terminal read back the probe's direct
// colour; else by terminfo's colour count: 256, 16 or 8 (fewer or none count as 8).
ColourDepth chooseColourDepth(const TerminalEnvironment& environment, const TerminalType& type,
                              bool directColourReadBack);

// The locale's character set (setlocale(LC_ALL, "") and nl_langinfo(CODESET)). The program's
// own locale is left as it was, so nothing else changes with the user's locale.
std::string localeCodeset();
CharacterSet characterSetFor(std::string_view codeset);

}  // namespace pc::terminal
