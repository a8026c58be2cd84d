#pragma once
// SGR colour parameters for an RGB colour: exact on a truecolor terminal, otherwise the nearest
// of the 256 indexed colours.

#include <string>

#include "pc/colours.hpp"

namespace pc::terminal {

enum class ColourDepth { truecolor, indexed256 };

// The depth the environment declares: truecolor when COLORTERM is "truecolor" or "24bit".
ColourDepth colourDepthFromEnvironment();

// Index 16-255 of the xterm colour cube or grey ramp nearest to the colour. The first 16
// indexed colours are left out: terminals let users change them.
int nearestIndexedColour(Rgb colour);

// "38;2;R;G;B" / "38;5;N" for a foreground, "48;..." for a background.
void appendColourParameters(std::string& out, bool foreground, Rgb colour, ColourDepth depth);

}  // namespace pc::terminal
