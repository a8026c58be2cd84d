/*
 * Encodes an indexed picture as one sixel string in two passes over its pixels. The first finds
 * which of the 16 colours occur, so that only those are defined. The second takes bands of six
 * rows, gathers a bit mask per colour and column, and writes the colours one over another as
 * run-length coded sixels. Each pixel has exactly one colour, so together the colours of a band
 * set every pixel of the picture in it.
 */
#include "pc/host/pixels/sixel_encoder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pc/attribute.hpp"

namespace pc::terminal {
namespace {

constexpr int kColours = 16;

int percent(std::uint8_t component) {
  return static_cast<int>(std::lround(component * 100.0 / 255.0));
}

void appendNumber(std::string& out, int number) {
  out += std::to_string(number);
}

// A run of `count` sixels of the same six bits.
void appendRun(std::string& out, char sixel, int count) {
  // The repeat form takes at least three characters, so it is shorter only from four sixels on. A
  // count of 0 appends nothing, as for a colour that starts at column 0.
  if (count > 3) {
    out += '!';
    appendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

// Uses the encoder's own rounding, so the two agree: a component of 85 is sent as 33 percent and
// comes back as 84.
Rgb sixelColour(Rgb colour) {
  const auto back = [](std::uint8_t component) {
    return static_cast<std::uint8_t>(std::lround(percent(component) * 255.0 / 100.0));
  };
  return Rgb{back(colour.red), back(colour.green), back(colour.blue)};
}

std::string encodeSixel(const IndexedPicture& picture) {
  // Pixel aspect 1:1 in the parameters (9) and the raster attributes; background select 0: a
  // pixel no sixel sets would be painted, not kept (none is left unset).
  std::string out = std::string(kSixelStart) + "\"1;1;";
  appendNumber(out, picture.width);
  out += ';';
  appendNumber(out, picture.height);

  std::array<bool, kColours> used{};
  for (const std::uint8_t index : picture.pixels) used[paletteIndexOf(index)] = true;
  for (int colour = 0; colour < kColours; ++colour) {
    if (!used[colour]) continue;
    const Rgb& rgb = picture.palette[colour];
    out += '#';
    appendNumber(out, colour);
    out += ";2;";
    appendNumber(out, percent(rgb.red));
    out += ';';
    appendNumber(out, percent(rgb.green));
    out += ';';
    appendNumber(out, percent(rgb.blue));
  }

  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<std::uint8_t> bits(kColours * width);
  for (int bandTop = 0; bandTop < picture.height; bandTop += kSixelBandHeight) {
    std::fill(bits.begin(), bits.end(), 0);
    std::array<int, kColours> firstX, lastX;
    // An empty span: the first pixel of a colour replaces both ends, and a lastX still at -1 marks
    // a colour absent from the band.
    firstX.fill(picture.width);
    lastX.fill(-1);
    for (int row = 0; row < kSixelBandHeight && bandTop + row < picture.height; ++row) {
      const int y = bandTop + row;
      const std::uint8_t* line = picture.pixels.data() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < picture.width; ++x) {
        const int colour = paletteIndexOf(line[x]);
        // The top row is bit 0: a column with the colour in rows 0 and 2 holds 5, sent as '?' + 5,
        // which is 'D'.
        bits[colour * width + x] |= static_cast<std::uint8_t>(1 << row);
        firstX[colour] = std::min(firstX[colour], x);
        lastX[colour] = std::max(lastX[colour], x);
      }
    }
    bool firstInBand = true;
    for (int colour = 0; colour < kColours; ++colour) {
      if (lastX[colour] < 0) continue;
      if (!firstInBand) out += '$';  // back to the band's start for the next colour
      firstInBand = false;
      out += '#';
      appendNumber(out, colour);
      // '?' sets no bits, so it moves right to the colour's first column and leaves the other
      // colours' pixels alone.
      appendRun(out, '?', firstX[colour]);
      const std::uint8_t* colourBits = bits.data() + colour * width;
      for (int x = firstX[colour]; x <= lastX[colour];) {
        int end = x + 1;
        while (end <= lastX[colour] && colourBits[end] == colourBits[x]) ++end;
        appendRun(out, static_cast<char>('?' + colourBits[x]), end - x);
        x = end;
      }
    }
    // Only between bands: a height of 16 has bands at 0, 6 and 12 and gets two of these.
    if (bandTop + kSixelBandHeight < picture.height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace pc::terminal
