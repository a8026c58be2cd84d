#pragma once
// In-process runs of the player on the headless host: a program file made by the test (a fixed
// program part, the test's records and a trailer), the virtual clock, and what the screen showed
// when the player first waited for a key.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/font.hpp"
#include "pc/host/headless/headless_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"
#include "player/platform/program_file.hpp"
#include "tests/support/scratch_directory.hpp"

namespace player_test {

struct Record {
  std::uint8_t code;
  std::uint8_t attribute = 0x07;
};
using Records = std::vector<Record>;

constexpr std::uint8_t kEnd = 27;
constexpr std::uint8_t kLightGrey = 0x07;

Records typed(std::string_view text, std::uint8_t attribute = kLightGrey);
Records extendedKey(std::uint8_t scanCode, std::uint8_t attribute = kLightGrey);
Records operator+(Records first, const Records& second);
std::vector<std::uint8_t> bytesOf(const Records& records);
// The 32-bit trailer for a recording of that many bytes, least significant byte first.
std::vector<std::uint8_t> trailerFor(std::uint32_t recordingBytes);

// Row text with the trailing spaces removed.
std::string rowText(const pc::TextScreen& screen, int row);

// Notes the screen and the cursor shape when the program first has to wait for a key.
class WatchingHost : public pc::HeadlessHost {
 public:
  explicit WatchingHost(pc::Machine& machine) : HeadlessHost(machine), machine_(machine) {}
  void pollInput(int waitMs) override;

  std::optional<std::uint64_t> firstWaitMs;
  std::optional<pc::TextScreen> screenAtFirstWait;
  std::optional<pc::CursorShape> cursorAtFirstWait;
  std::optional<pc::Font> fontAtFirstWait;

 private:
  pc::Machine& machine_;
};

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() = default;
  ~PlayerTest() override;

  // The program file: a program part of odd length, then these bytes.
  void writeProgramFile(const std::vector<std::uint8_t>& appended);
  // The program file with these records and a trailer giving their length.
  void writeProgramFile(const Records& records);
  // Runs the player to its end; the exit status.
  int runPlayer();
  std::string row(int number) const { return rowText(machine.text, number); }
  int descriptorsOpenOnProgramFile() const;

  static const std::vector<std::uint8_t>& programPart();

  test_support::ScratchDirectory scratch;
  const std::filesystem::path directory = scratch.path();
  const std::filesystem::path programFile = directory / "keyplay";
  player::ProgramFileChoice playedFile{programFile};
  pc::Machine machine;
  WatchingHost host{machine};
  pc::Attachment attachment{machine, host};
};

}  // namespace player_test
