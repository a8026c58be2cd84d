#pragma once
// The renamer on the headless host in a scratch directory, and checks of what its graphic
// screen shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/graphic_screen.hpp"
#include "pc/host/headless/headless_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"
#include "tests/support/scratch_directory.hpp"

namespace renamer::testing {

// Attributes as the renamer uses them on its graphic screen.
constexpr std::uint8_t kTextBackground = 0;  // shows cyan
constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kCyan = 3;
constexpr std::uint8_t kBlack = 8;  // dark grey until the title frame makes it black
constexpr std::uint8_t kLightCyan = 11;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;

// A rectangle of pixels, corners included, that must all hold one attribute.
struct Region {
  const char* what;
  int left, top, right, bottom;
  std::uint8_t attribute;
};

// Empty when every pixel of the region holds its attribute; otherwise names the region, the
// first pixel that differs and how many do.
std::string regionMismatch(const pc::GraphicScreen& screen, const Region& region);

// The characters of `length` text cells from (row, column) on, each as painted; a cell that was
// never painted, or was drawn over since, reads as '#'.
std::string paintedText(const pc::GraphicScreen& screen, int row, int column, int length);

class RenamerScreenTest : public test_support::ScratchDirectoryTest {
 protected:
  // Closes what the renamer left open, before the scratch directory goes.
  void TearDown() override;

  // Appends the names to the name list file and leaves it open, as the listing reader does.
  void writeNameList(const std::vector<std::string>& names);

  pc::Machine machine_;
  pc::HeadlessHost host_{machine_};

 private:
  pc::Attachment attachment_{machine_, host_};
};

}  // namespace renamer::testing
