#pragma once
// What the renamer's tests share: a scratch directory as the current directory, an emulated PC
// on a headless host attached for the test, and readers for screens.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/host/headless/headless_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace renamer::testing_support {

// The headless host with one more place to look from: every poll for input, before the poll
// takes what is due.
class WatchingHost : public pc::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  std::function<void()> whenPolled;

  void pollInput(int waitMs) override {
    if (whenPolled) whenPolled();
    HeadlessHost::pollInput(waitMs);
  }
};

class RenamerTest : public test_support::ScratchDirectoryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `program` until it ends the program and returns the exit status; a program that
  // returns, or waits for a key the test never scripted, fails the test and gives -1.
  int exitStatusOf(const std::function<void()>& program);

  std::unique_ptr<pc::Machine> machineOwned = std::make_unique<pc::Machine>();
  pc::Machine& machine = *machineOwned;
  WatchingHost host{machine};

 private:
  std::unique_ptr<pc::Attachment> attachment_;
};

using test_support::entryNames;
using test_support::lzhDescription;
using test_support::readFile;
using test_support::writeFile;
// Copies the fixture archive (a file name in tests/fixtures/lzh) to `name` here.
void copyFixture(const std::string& fixture, const std::string& name);

// Text screen row `row` (1-25) as 80 characters, and without its trailing spaces.
std::string rowText(const pc::TextScreen& screen, int row);
std::string trimmedRow(const pc::TextScreen& screen, int row);
// Graphic screen text row `row` from `firstColumn` to 80: each intact text cell's character,
// '~' for a cell no character stands in; without trailing '~'.
std::string graphicText(const pc::GraphicScreen& screen, int row, int firstColumn = 1);

}  // namespace renamer::testing_support
