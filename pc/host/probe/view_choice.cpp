#include "pc/host/probe/view_choice.hpp"

namespace pc::terminal {
namespace {

constexpr CellSizePx kSmallestWholeCell{8, 16};

}  // namespace

ViewChoice chooseView(const char* variable, const TerminalFeatures& features, int rows) {
  const std::string_view asked = variable ? variable : "auto";
  const CellSizePx cellSize = features.cellSize.value_or(kSmallestWholeCell);
  if (asked == "cells") return {View::cells, cellSize};
  if (asked == "pixels") return {View::pixels, cellSize};
  const bool wholeCells = features.cellSize &&
                          features.cellSize->width >= kSmallestWholeCell.width &&
                          features.cellSize->height >= kSmallestWholeCell.height;
  const bool pictures = features.sixel && wholeCells && rows >= kPixelViewRows;
  return {pictures ? View::pixels : View::cells, cellSize};
}

}  // namespace pc::terminal
