/*
 * Checks the parameters of the terminal escape sequences that select a colour, from full RGB down
 * to eight colours. Each case runs one colour at one depth twice, as foreground and as background.
 */
#include "pc/host/cells/colour_escape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::terminal {
namespace {

std::string parameters(bool foreground, Rgb colour, ColourDepth depth) {
  std::string out;
  // The function appends to the string, so an empty one yields just its own output.
  appendColourParameters(out, foreground, colour, depth);
  return out;
}

TEST(ColourEscape, PcColoursAtEachDepth) {
  struct Case {
    const char* name;
    Rgb colour;
    ColourDepth depth;
    std::string foreground, background;
  };
  using enum ColourDepth;
  // In the 256-colour cube, 0,170,170 falls on steps 0, 3 and 3, which gives 16 + 6 * 3 + 3 = 37.
  // At eight colours a dark foreground starts with 22, which ends any bold left on.
  const std::vector<Case> cases = {
      {"cyan exact", textColour(3), truecolor, "38;2;0;170;170", "48;2;0;170;170"},
      {"cyan in the cube", textColour(3), indexed256, "38;5;37", "48;5;37"},
      // ANSI numbers red 1 and blue 4, the PC the other way round.
      {"blue of 16", textColour(1), ansi16, "34", "44"},
      {"brown of 16", textColour(6), ansi16, "33", "43"},
      {"bright red of 16", textColour(12), ansi16, "91", "101"},
      {"white of 16", textColour(15), ansi16, "97", "107"},
      {"a graphic colour value of 16", colourValue(0x3B), ansi16, "96", "106"},
      {"dark red of 8", textColour(4), ansi8, "22;31", "41"},
      // A bright foreground is bold; a bright background loses its brightness.
      {"yellow of 8", textColour(14), ansi8, "1;33", "43"},
      {"dark grey of 8", textColour(8), ansi8, "1;30", "40"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parameters(true, c.colour, c.depth), c.foreground) << c.name;
    EXPECT_EQ(parameters(false, c.colour, c.depth), c.background) << c.name;
  }
}

}  // namespace
}  // namespace pc::terminal
