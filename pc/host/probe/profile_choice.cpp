/*
 * Picks the colour depth by falling through tests from the strongest evidence to the weakest, and
 * the character set by comparing a normalised codeset name.
 */
#include "pc/host/probe/profile_choice.hpp"

namespace pc::terminal {

ColourDepth chooseColourDepth(const TerminalEnvironment& environment, const TerminalType& type,
                              bool directColourReadBack) {
  // The tmux test keeps a TERM such as "screen-256color" inside tmux from counting as screen.
  const bool insideScreen =
      environment.insideScreen ||
      (!environment.insideTmux && environment.term && environment.term->starts_with("screen"));
  if (!insideScreen && environment.insideTmux) return ColourDepth::truecolor;
  if (!insideScreen && environment.colorTerm &&
      (*environment.colorTerm == "truecolor" || *environment.colorTerm == "24bit"))
    return ColourDepth::truecolor;
  if (!insideScreen && environment.insideMlterm) return ColourDepth::truecolor;
  // Not guarded by insideScreen: terminfo or a read-back colour still gives truecolor there.
  if (type.directColour || directColourReadBack) return ColourDepth::truecolor;
  if (type.colours >= 256) return ColourDepth::indexed256;
  if (type.colours >= 16) return ColourDepth::ansi16;
  return ColourDepth::ansi8;
}

CharacterSet characterSetFor(std::string_view codeset) {
  // Drops hyphens and folds ASCII letters only, so "utf-8" and "UTF8" both match.
  std::string folded;
  for (const char c : codeset) {
    if (c != '-') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return folded == "UTF8" ? CharacterSet::utf8 : CharacterSet::ascii7;
}

}  // namespace pc::terminal
