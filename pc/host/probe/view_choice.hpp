#pragma once
// Which of the two views the terminal host draws, cells (characters and half blocks) or pixels
// (pictures), and how the pictures go to the terminal: as sixel images or through the kitty
// graphics protocol. The environment variable TOVAKE_VIEW chooses the view: "cells", "pixels",
// or "auto" (also when unset or anything else), which picks pixels only where the terminal can
// show them whole:
// - it declares sixel graphics (device attributes) or answers the kitty graphics query;
// - it reports a cell size of at least 8x16 pixels, so that no pixel of either screen is lost;
// - it has a row to spare below the 80x25 cells: a terminal may draw no sixel band below its last
//   row's top without scrolling (xterm does not).
// The transport is the one the terminal offers; where it offers both, kPreferredTransport; where
// it offers neither (pixels forced), sixel.

#include <string_view>

#include "pc/host/probe/terminal_features.hpp"

namespace pc::terminal {

constexpr const char* kViewVariable = "TOVAKE_VIEW";

enum class View { cells, pixels };
enum class PictureTransport { sixel, kitty };

// The transport of a terminal that offers both.
constexpr PictureTransport kPreferredTransport = PictureTransport::sixel;

struct ViewChoice {
  View view = View::cells;
  PictureTransport transport = PictureTransport::sixel;  // of the pixel view
  CellSizePx cellSize;                                   // of the pixel view: reported, else 8x16
  bool operator==(const ViewChoice&) const = default;
};

constexpr int kPixelViewRows = 26;

// variable is the variable's value, or nullptr when it is unset; rows the terminal's height.
ViewChoice chooseView(const char* variable, const TerminalFeatures& features, int rows);

}  // namespace pc::terminal
