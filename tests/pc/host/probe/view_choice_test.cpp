#include "pc/host/probe/view_choice.hpp"

#include <gtest/gtest.h>

namespace pc::terminal {
namespace {

TEST(ViewChoice, TheVariableAndWhatTheTerminalSaid) {
  const TerminalFeatures sixel10x20{false, true, CellSizePx{10, 20}};
  const TerminalFeatures sixelNoSize{false, true, std::nullopt};
  const TerminalFeatures sixelSmall{false, true, CellSizePx{6, 13}};
  const TerminalFeatures plain10x20{true, false, CellSizePx{10, 20}};
  const TerminalFeatures nothing{};
  const CellSizePx assumed{8, 16};
  struct Case {
    const char* variable;
    TerminalFeatures features;
    int rows;
    ViewChoice expected;
  };
  const Case cases[] = {
      {nullptr, sixel10x20, 26, {View::pixels, {10, 20}}},
      {"auto", sixel10x20, 26, {View::pixels, {10, 20}}},
      {"", sixel10x20, 26, {View::pixels, {10, 20}}},
      {"bogus", sixel10x20, 26, {View::pixels, {10, 20}}},
      {"cells", sixel10x20, 26, {View::cells, {10, 20}}},
      {nullptr, sixelNoSize, 26, {View::cells, assumed}},
      {nullptr, sixelSmall, 26, {View::cells, {6, 13}}},
      {nullptr, plain10x20, 26, {View::cells, {10, 20}}},
      {nullptr, nothing, 26, {View::cells, assumed}},
      {"pixels", nothing, 26, {View::pixels, assumed}},
      {"pixels", plain10x20, 26, {View::pixels, {10, 20}}},
      {"pixels", sixelSmall, 26, {View::pixels, {6, 13}}},
      {nullptr, sixel10x20, 25, {View::cells, {10, 20}}},  // no row to spare
      {nullptr, sixel10x20, 60, {View::pixels, {10, 20}}},
      {"pixels", sixel10x20, 25, {View::pixels, {10, 20}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseView(c.variable, c.features, c.rows), c.expected)
        << (c.variable ? c.variable : "(unset)") << " sixel " << c.features.sixel << " rows "
        << c.rows;
  }
}

}  // namespace
}  // namespace pc::terminal
