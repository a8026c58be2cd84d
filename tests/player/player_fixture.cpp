/*
 * Builds program files out of key records, runs the player on them inside the test process and
 * keeps what the screen held at the first wait for a key. Records become bytes, gain a four-byte
 * length trailer and are written after the fixed program part; runPlayer then turns the player's
 * exit exception into a status. The snapshot lives in optionals, so a run that never waits leaves
 * them empty.
 */
#include "tests/player/player_fixture.hpp"

#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"

namespace player_test {

Records typed(std::string_view text, std::uint8_t attribute) {
  Records records;
  for (const char character : text)
    records.push_back({static_cast<std::uint8_t>(character), attribute});
  return records;
}

Records extendedKey(std::uint8_t scanCode, std::uint8_t attribute) {
  return {{0, attribute}, {scanCode, attribute}};
}

Records operator+(Records first, const Records& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<std::uint8_t> bytesOf(const Records& records) {
  std::vector<std::uint8_t> bytes;
  for (const Record& record : records) {
    bytes.push_back(record.code);
    bytes.push_back(record.attribute);
  }
  return bytes;
}

// Each cast keeps the low eight bits of the shifted value: 300 gives 44, 1, 0, 0.
std::vector<std::uint8_t> trailerFor(std::uint32_t recordingBytes) {
  return {static_cast<std::uint8_t>(recordingBytes), static_cast<std::uint8_t>(recordingBytes >> 8),
          static_cast<std::uint8_t>(recordingBytes >> 16),
          static_cast<std::uint8_t>(recordingBytes >> 24)};
}

std::string rowText(const pc::TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= pc::TextScreen::kColumns; ++column) {
    text.push_back(static_cast<char>(screen.at(column, row).character));
  }
  // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void WatchingHost::pollInput(int waitMs) {
  // A poll that does not wait, or that finds a key queued, is not a wait; firstWaitMs also keeps
  // later waits from overwriting the snapshot.
  if (waitMs != 0 && machine_.keyboard.empty() && !firstWaitMs) {
    firstWaitMs = nowMs();
    screenAtFirstWait = machine_.text;
    cursorAtFirstWait = machine_.cursorShape();
    fontAtFirstWait = machine_.textFont();
  }
  HeadlessHost::pollInput(waitMs);
}

// The body runs before the members are destroyed, so files are closed while the scratch directory
// still exists.
PlayerTest::~PlayerTest() {
  player::closeFilesAtExit();
}

const std::vector<std::uint8_t>& PlayerTest::programPart() {
  // Stands in for the built program: any bytes of any length will do, so the length is odd.
  static const std::vector<std::uint8_t> part = [] {
    std::vector<std::uint8_t> bytes(777);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    bytes.back() = 'Z';
    return bytes;
  }();
  return part;
}

void PlayerTest::writeProgramFile(const std::vector<std::uint8_t>& appended) {
  std::vector<std::uint8_t> bytes = programPart();
  bytes.insert(bytes.end(), appended.begin(), appended.end());
  test_support::writeFile(programFile, bytes);
}

void PlayerTest::writeProgramFile(const Records& records) {
  std::vector<std::uint8_t> bytes = bytesOf(records);
  // Measured before the trailer is added, so it counts the record bytes alone, two per record.
  const std::vector<std::uint8_t> trailer = trailerFor(static_cast<std::uint32_t>(bytes.size()));
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  writeProgramFile(bytes);
}

int PlayerTest::runPlayer() {
  try {
    player::runPlayer();
  } catch (const pc::ProgramExit& exit) {
    // The file stays as the program left it; the fixture closes it at the end.
    return exit.status;
  }
}

int PlayerTest::descriptorsOpenOnProgramFile() const {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // An unreadable link gives an empty path, which does not match, instead of an exception.
    if (std::filesystem::read_symlink(entry.path(), error) == programFile) ++count;
  }
  return count;
}

}  // namespace player_test
