#pragma once
// Which of the two views the terminal host draws: cells (characters and half blocks) or pixels
// (sixel pictures). The environment variable TOVAKE_VIEW chooses: "cells", "pixels", or "auto"
// (also when unset or anything else): pixels where the terminal declares sixel graphics and
// reports a cell size of at least 8x16 pixels, so that no pixel of either screen is lost.

#include <string_view>

#include "pc/host/terminal/terminal_features.hpp"

namespace pc::terminal {

constexpr const char* kViewVariable = "TOVAKE_VIEW";

enum class View { cells, pixels };

struct ViewChoice {
  View view = View::cells;
  CellSizePx cellSize;  // of the pixel view: the reported one, else 8x16
  bool operator==(const ViewChoice&) const = default;
};

// variable is the variable's value, or nullptr when it is unset.
ViewChoice chooseView(const char* variable, const TerminalFeatures& features);

}  // namespace pc::terminal
