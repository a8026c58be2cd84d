/*
 * Turns an RGB colour into the SGR parameters that a terminal of a given colour depth understands.
 * Truecolor gets the components as they are, 256 colours get an index found by least squared
 * distance, and the ANSI depths go through the nearest PC text colour, renumbered to ANSI's order.
 * The PC's own colours take a table built on first use; other colours are searched for on each
 * call.
 */
#include "pc/host/cells/colour_escape.hpp"

#include <array>

namespace pc::terminal {
namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Takes an index of 16-255. From 232 on come the greys, 8 up to 238 in steps of 10; below that,
// index - 16 is a base-6 number with the digits red, green, blue. Index 196 gives 180, digits 5,
// 0, 0, so red 255 and no green or blue.
Rgb indexedColour(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return Rgb{grey, grey, grey};
  }
  const int cube = index - 16;
  return Rgb{static_cast<std::uint8_t>(kCubeLevels[cube / 36]),
             static_cast<std::uint8_t>(kCubeLevels[(cube / 6) % 6]),
             static_cast<std::uint8_t>(kCubeLevels[cube % 6])};
}

// The squared distance is enough, as it is only compared with others.
int distance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

int searchNearestIndexedColour(Rgb colour) {
  int best = 16;
  for (int index = 17; index < 256; ++index) {
    // The strict comparison keeps the lowest index on a tie.
    if (distance(indexedColour(index), colour) < distance(indexedColour(best), colour))
      best = index;
  }
  return best;
}

// The PC's colours have components 0, 0x55, 0xAA or 0xFF: 64 colours, looked up once each.
int pcLevel(std::uint8_t component) {
  // 0xAA gives level 2; 0x80 is no multiple of 0x55 and gives -1, which sends the caller to the
  // full search.
  return component % 0x55 == 0 ? component / 0x55 : -1;
}

// The PC text colour 0-15 nearest to the colour.
int nearestTextColour(Rgb colour) {
  int best = 0;
  for (int index = 1; index < 16; ++index) {
    if (distance(textColour(index), colour) < distance(textColour(best), colour)) best = index;
  }
  return best;
}

// ANSI numbers its colours red 1, green 2, blue 4; the PC blue 1, green 2, red 4.
int ansiNumber(int textColour) {
  // Swaps bits 0 and 2 and keeps bit 1: PC blue 1 becomes 4, and PC 6 (red and green) becomes 3.
  return (textColour & 2) | (textColour & 1) << 2 | (textColour & 4) >> 2;
}

void appendAnsiParameters(std::string& out, bool foreground, Rgb colour, ColourDepth depth) {
  if (depth == ColourDepth::ansi16) {
    const int index = nearestTextColour(colour);
    const bool bright = index >= 8;
    // Text colour 12 is bright with low bits 4, ANSI 1, so it gives 91 as a foreground and 101 as
    // a background.
    out += std::to_string((foreground ? 30 : 40) + (bright ? 60 : 0) + ansiNumber(index & 7));
  } else if (foreground) {
    // Terminals of 8 colours show bold text in the bright colour.
    const int index = nearestTextColour(colour);
    // The 22 is needed to switch off the bold that an earlier bright foreground left on.
    out += index >= 8 ? "1;" : "22;";
    out += std::to_string(30 + ansiNumber(index & 7));
  } else {
    // A bright background without its brightness, as the PC itself shows one while text blinks.
    out += std::to_string(40 + ansiNumber(nearestTextColour(colour) & 7));
  }
}

}  // namespace

int nearestIndexedColour(Rgb colour) {
  const int red = pcLevel(colour.red), green = pcLevel(colour.green), blue = pcLevel(colour.blue);
  if (red < 0 || green < 0 || blue < 0) return searchNearestIndexedColour(colour);
  static const std::array<int, 64> kPcColours = [] {
    std::array<int, 64> table{};
    for (int i = 0; i < 64; ++i) {
      const auto level = [&](int shift) {
        return static_cast<std::uint8_t>(((i >> shift) & 3) * 0x55);
      };
      // The table index holds red in bits 4-5, green in 2-3 and blue in 0-1, and must match the
      // lookup below: levels 2, 1, 0 are entry 36.
      table[i] = searchNearestIndexedColour(Rgb{level(4), level(2), level(0)});
    }
    return table;
  }();
  return kPcColours[red << 4 | green << 2 | blue];
}

void appendColourParameters(std::string& out, bool foreground, Rgb colour, ColourDepth depth) {
  if (depth == ColourDepth::ansi16 || depth == ColourDepth::ansi8) {
    appendAnsiParameters(out, foreground, colour, depth);
    return;
  }
  out += foreground ? "38" : "48";
  if (depth == ColourDepth::truecolor) {
    out += ";2;";
    out += std::to_string(colour.red);
    out += ';';
    out += std::to_string(colour.green);
    out += ';';
    out += std::to_string(colour.blue);
  } else {
    out += ";5;";
    out += std::to_string(nearestIndexedColour(colour));
  }
}

}  // namespace pc::terminal
