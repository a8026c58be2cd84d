#pragma once
// What the renamer's tests share: a fresh temporary directory as the current directory, an
// emulated PC on a headless host attached for the test, and readers for screens and files.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/host/headless/headless_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"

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

class RenamerTest : public ::testing::Test {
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
  std::filesystem::path previousDirectory_;
  std::filesystem::path directory_;
};

// Files of the current directory.
void writeFile(const std::string& name, const std::string& bytes);
std::string readFile(const std::string& name);
// The names in the current directory, sorted.
std::vector<std::string> directoryNames();
// Copies the fixture archive (a name in the fixture folder) to `name` here.
void copyFixture(const std::string& fixture, const std::string& name);
// The bytes of the FILE_ID.DIZ member of the fixture archive `fixture` (its base name), as the
// script that made the fixtures wrote them.
std::string fixtureDescription(const std::string& fixture, int lines = 8);

// Text screen row `row` (1-25) as 80 characters, and without its trailing spaces.
std::string rowText(const pc::TextScreen& screen, int row);
std::string trimmedRow(const pc::TextScreen& screen, int row);
// Graphic screen text row `row` from `firstColumn` to 80: each intact text cell's character,
// '~' for a cell no character stands in; without trailing '~'.
std::string graphicText(const pc::GraphicScreen& screen, int row, int firstColumn = 1);

}  // namespace renamer::testing_support
