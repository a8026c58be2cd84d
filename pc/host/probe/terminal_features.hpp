#pragma once
// What the terminal told the start-up probe about itself. Found once, when the host takes the
// terminal over; every field stays at its "not known" value where the terminal did not answer.

#include <optional>

namespace pc::terminal {

struct CellSizePx {
  int width = 0;
  int height = 0;
  bool operator==(const CellSizePx&) const = default;
};

struct TerminalFeatures {
  bool directColour = false;  // it read back a direct (24-bit) colour it had been given
  bool sixel = false;         // its device attributes include sixel graphics
  std::optional<CellSizePx> cellSize;
  bool kittyGraphics = false;  // it answered OK to the kitty graphics protocol's query
  bool operator==(const TerminalFeatures&) const = default;
};

}  // namespace pc::terminal
