/*
 * Settles view, transport and cell size together: a forced view skips the capability tests but
 * still carries a usable transport and cell size.
 */
#include "pc/host/probe/view_choice.hpp"

namespace pc::terminal {
namespace {

constexpr CellSizePx kSmallestWholeCell{8, 16};

PictureTransport transportFor(const TerminalFeatures& features) {
  if (features.sixel && features.kittyGraphics) return kPreferredTransport;
  return features.kittyGraphics ? PictureTransport::kitty : PictureTransport::sixel;
}

}  // namespace

ViewChoice chooseView(const char* variable, const TerminalFeatures& features, int rows) {
  // The match is exact, so "Pixels" is treated as "auto".
  const std::string_view asked = variable ? variable : "auto";
  const PictureTransport transport = transportFor(features);
  const CellSizePx cellSize = features.cellSize.value_or(kSmallestWholeCell);
  if (asked == "cells") return {View::cells, transport, cellSize};
  if (asked == "pixels") return {View::pixels, transport, cellSize};
  // Tests the reported size, not cellSize, whose 8x16 fallback would pass for a terminal that
  // reported nothing. Both dimensions must reach the minimum: 7x20 fails.
  const bool wholeCells = features.cellSize &&
                          features.cellSize->width >= kSmallestWholeCell.width &&
                          features.cellSize->height >= kSmallestWholeCell.height;
  const bool pictures =
      (features.sixel || features.kittyGraphics) && wholeCells && rows >= kPixelViewRows;
  return {pictures ? View::pixels : View::cells, transport, cellSize};
}

}  // namespace pc::terminal
