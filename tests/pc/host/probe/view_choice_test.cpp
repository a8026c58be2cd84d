/*
 * Checks chooseView against a table: a setting, what the terminal reported and its row count go
 * in, and the view, picture transport and cell size come out. Without a deciding setting, pixels
 * need a picture transport, a known and large enough cell size, and a row to spare. The settings
 * "cells" and "pixels" override those conditions.
 */
#include "pc/host/probe/view_choice.hpp"

#include <gtest/gtest.h>

namespace pc::terminal {
namespace {

TEST(ViewChoice, TheVariableAndWhatTheTerminalSaid) {
  const TerminalFeatures sixel10x20{false, true, CellSizePx{10, 20}};
  const TerminalFeatures sixelNoSize{false, true, std::nullopt};
  const TerminalFeatures sixelSmall{false, true, CellSizePx{6, 13}};
  const TerminalFeatures kitty10x20{true, false, CellSizePx{10, 20}, true};
  const TerminalFeatures kittyNoSize{true, false, std::nullopt, true};
  const TerminalFeatures kittySmall{true, false, CellSizePx{8, 15}, true};
  const TerminalFeatures both10x19{false, true, CellSizePx{10, 19}, true};
  const TerminalFeatures plain10x20{true, false, CellSizePx{10, 20}};
  const TerminalFeatures nothing{};
  // The cell size expected whenever the terminal reported none, even where the view is cells.
  const CellSizePx assumed{8, 16};
  constexpr auto sixel = PictureTransport::sixel, kitty = PictureTransport::kitty;
  // With both transports on offer the expected one is this constant, so the table holds whichever
  // it names.
  constexpr auto preferred = kPreferredTransport;
  struct Case {
    const char* variable;
    TerminalFeatures features;
    // 26 rows are enough for pixels and 25 are not, unless the setting is "pixels".
    int rows;
    ViewChoice expected;
  };
  // An unset, empty, "auto" or unrecognised setting gives the same result. Cells of 10x19 still
  // get pixels, 8x15 and 6x13 do not. A terminal with neither transport is expected to yield
  // sixel, even when pixels are forced.
  const Case cases[] = {
      {nullptr, sixel10x20, 26, {View::pixels, sixel, {10, 20}}},
      {"auto", sixel10x20, 26, {View::pixels, sixel, {10, 20}}},
      {"", sixel10x20, 26, {View::pixels, sixel, {10, 20}}},
      {"bogus", sixel10x20, 26, {View::pixels, sixel, {10, 20}}},
      {"cells", sixel10x20, 26, {View::cells, sixel, {10, 20}}},
      {nullptr, sixelNoSize, 26, {View::cells, sixel, assumed}},
      {nullptr, sixelSmall, 26, {View::cells, sixel, {6, 13}}},
      {nullptr, kitty10x20, 26, {View::pixels, kitty, {10, 20}}},
      {nullptr, kittyNoSize, 26, {View::cells, kitty, assumed}},
      {nullptr, kittySmall, 26, {View::cells, kitty, {8, 15}}},
      {nullptr, kitty10x20, 25, {View::cells, kitty, {10, 20}}},  // no row to spare
      {nullptr, both10x19, 26, {View::pixels, preferred, {10, 19}}},
      {"cells", kitty10x20, 26, {View::cells, kitty, {10, 20}}},
      {nullptr, plain10x20, 26, {View::cells, sixel, {10, 20}}},
      {nullptr, nothing, 26, {View::cells, sixel, assumed}},
      {"pixels", nothing, 26, {View::pixels, sixel, assumed}},
      {"pixels", plain10x20, 26, {View::pixels, sixel, {10, 20}}},
      {"pixels", sixelSmall, 26, {View::pixels, sixel, {6, 13}}},
      {"pixels", kittyNoSize, 25, {View::pixels, kitty, assumed}},
      {"pixels", both10x19, 26, {View::pixels, preferred, {10, 19}}},
      {nullptr, sixel10x20, 25, {View::cells, sixel, {10, 20}}},  // no row to spare
      {nullptr, sixel10x20, 60, {View::pixels, sixel, {10, 20}}},
      {"pixels", sixel10x20, 25, {View::pixels, sixel, {10, 20}}},
  };
  // A mismatch does not end the loop, so one run reports each failing row with its inputs.
  for (const Case& c : cases) {
    EXPECT_EQ(chooseView(c.variable, c.features, c.rows), c.expected)
        << (c.variable ? c.variable : "(unset)") << " sixel " << c.features.sixel << " kitty "
        << c.features.kittyGraphics << " rows " << c.rows;
  }
}

}  // namespace
}  // namespace pc::terminal
