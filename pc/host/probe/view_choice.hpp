#pragma once
// Which of the two views the terminal host draws: cells (characters and half blocks) or pixels
// (sixel pictures). The environment variable TOVAKE_VIEW chooses: "cells", "pixels", or "auto"
// (also when unset or anything else): pixels where the terminal declares sixel graphics, reports
// a cell size of at least 8x16 pixels, so that no pixel of either screen is lost, and has a row
// to spare below the 80x25 cells: a terminal may draw no sixel band below its last row's top
// without scrolling (xterm does not).

#include <string_view>

#include "pc/host/probe/terminal_features.hpp"

namespace pc::terminal {

constexpr const char* kViewVariable = "TOVAKE_VIEW";

enum class View { cells, pixels };

struct ViewChoice {
  View view = View::cells;
  CellSizePx cellSize;  // of the pixel view: the reported one, else 8x16
  bool operator==(const ViewChoice&) const = default;
};

constexpr int kPixelViewRows = 26;

// variable is the variable's value, or nullptr when it is unset; rows the terminal's height.
ViewChoice chooseView(const char* variable, const TerminalFeatures& features, int rows);

}  // namespace pc::terminal
