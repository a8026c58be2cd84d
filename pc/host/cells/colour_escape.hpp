#pragma once
// SGR colour parameters for an RGB colour: exact on a truecolor terminal, otherwise the nearest
// of the 256 indexed colours, or the nearest of the terminal's 16 or 8 ANSI colours.

#include <string>

#include "pc/colours.hpp"

namespace pc::terminal {

enum class ColourDepth {
  truecolor,
  indexed256,
  ansi16,  // the PC's 16 colours as SGR 30-37, 90-97 and 40-47, 100-107
  ansi8    // 8 colours; a bright foreground as bold, a bright background as its dark one
};

// Index 16-255 of the xterm colour cube or grey ramp nearest to the colour. The first 16
// indexed colours are left out: terminals let users change them.
int nearestIndexedColour(Rgb colour);

// "38;2;R;G;B" / "38;5;N" / "3N", "9N" / "1;3N", "22;3N" for a foreground, "48;..." /
// "4N", "10N" for a background.
void appendColourParameters(std::string& out, bool foreground, Rgb colour, ColourDepth depth);

}  // namespace pc::terminal
