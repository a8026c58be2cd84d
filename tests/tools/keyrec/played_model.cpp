/*
 * Runs the player inside the test on a headless host and keeps copies of its screen, to serve as
 * the expected pictures for films. playModel scripts the keys, hooks the host's damage and wait
 * callbacks, and runs the player until its input runs out or it exits. Screens gather in a
 * ModelPlayback, from which a moment's screen can be looked up and drawn as a picture or written
 * as text. randomRecording supplies repeatable recordings to play.
 */
#include "tests/tools/keyrec/played_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "pc/host/headless/headless_host.hpp"
#include "pc/pc.hpp"
#include "pc/scan_codes.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"

namespace keyrec_test {
namespace {

// The braces fill ModelScreen in the order its fields are declared, so the two must change
// together.
ModelScreen screenOf(const pc::Machine& machine, std::uint64_t atMs) {
  return {atMs, machine.text, machine.cursorShape(), machine.textFont()};
}

// Notes the screen at every key check that finds no key waiting.
class ModelHost final : public pc::HeadlessHost {
 public:
  ModelHost(pc::Machine& machine, ModelPlayback& playback)
      : HeadlessHost(machine), machine_(machine), playback_(playback) {}
  // A wait of 0 is a check that does not block. The screen and time are noted before the base
  // class handles the call, so they are those at which the player asked.
  void pollInput(int waitMs) override {
    if (waitMs == 0) playback_.keyChecks.push_back(screenOf(machine_, nowMs()));
    HeadlessHost::pollInput(waitMs);
  }

 private:
  pc::Machine& machine_;
  ModelPlayback& playback_;
};

}  // namespace

// Drawing needs a machine, so a fresh one is given the stored text, font and cursor shape; the
// machine that was played is not touched.
pc::IndexedPicture ModelScreen::picture(pc::BlinkPhase blink) const {
  pc::Machine machine;
  machine.text = text;
  machine.setTextFont(font);
  machine.setCursorShape(cursorShape);
  return pc::screenPicture(machine, blink);
}

pc::IndexedPicture ModelScreen::pictureAt(std::uint64_t ms) const {
  pc::Machine machine;
  machine.text = text;
  machine.setTextFont(font);
  machine.setCursorShape(cursorShape);
  return pc::screenPicture(machine, pc::shownBlinkPhaseAt(machine, ms));
}

// The count of cursor rows is clamped to 0, for a shape whose last row lies before its first. Rows
// 6 to 7 give "6 2".
std::string ModelScreen::asText(int fontIndex) const {
  const pc::CursorRows rows = pc::cursorRows(cursorShape);
  std::string line = std::to_string(text.cursorColumn()) + " " + std::to_string(text.cursorRow()) +
                     " " + std::to_string(rows.first) + " " +
                     std::to_string(std::max(0, rows.last - rows.first + 1)) + " " +
                     std::to_string(fontIndex) + " ";
  for (const pc::Cell& cell : text.cells()) {
    // Four hexadecimal digits and the closing null: an 'A' in attribute 0x07 becomes "4107".
    std::array<char, 5> hex{};
    std::snprintf(hex.data(), hex.size(), "%02x%02x", cell.character, cell.attribute);
    line += hex.data();
  }
  return line;
}

// Finds the first change later than ms and steps back one. With changes at 0, 50 and 120, a query
// for 50 or 119 gives the one at 50. A time before the first change gives the first; changes must
// not be empty.
const ModelScreen& ModelPlayback::at(std::uint64_t ms) const {
  const auto after =
      std::upper_bound(changes.begin(), changes.end(), ms,
                       [](std::uint64_t t, const ModelScreen& s) { return t < s.atMs; });
  return after == changes.begin() ? changes.front() : *(after - 1);
}

ModelPlayback playModel(const std::filesystem::path& program, const std::vector<TypedKey>& keys) {
  ModelPlayback playback;
  pc::Machine machine;
  ModelHost host(machine, playback);
  for (const TypedKey& key : keys) host.scriptKey(key.code, key.atMs);
  host.onDamage = [&] {
    // Damage after the prompt is left out, so changes ends with the recording's own screens.
    if (playback.reachedPrompt) return;
    // Several changes within one millisecond collapse into the last. That leaves one entry per
    // moment, so at() has a single answer for each time.
    if (!playback.changes.empty() && playback.changes.back().atMs == host.nowMs()) {
      playback.changes.back() = screenOf(machine, host.nowMs());
    } else {
      playback.changes.push_back(screenOf(machine, host.nowMs()));
    }
  };
  // The only wait for a key is the end prompt's.
  host.onWait = [&] {
    playback.endPrompt = screenOf(machine, host.nowMs());
    playback.reachedPrompt = true;
  };
  const pc::Attachment attached(machine, host);
  const player::ProgramFileChoice played(program);
  try {
    // Without a key for the prompt the run ends in InputExhausted and closing stays empty; with
    // one it ends in ProgramExit, and the screen left behind is kept.
    player::runPlayer();
  } catch (const pc::InputExhausted&) {
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0) << "the player failed";
    playback.closing = screenOf(machine, host.nowMs());
  }
  // The player ran inside the test's process, which goes on, so its files are closed here by hand.
  player::closeFilesAtExit();
  return playback;
}

player_test::Records randomRecording(unsigned seed, int count) {
  static constexpr std::array<std::uint8_t, 14> kScanCodes = {
      pc::kScanLeft,    pc::kScanRight,    pc::kScanUp,       pc::kScanDown, pc::kScanHome,
      pc::kScanEnd,     pc::kScanCtrlPgUp, pc::kScanCtrlPgDn, pc::kScanIns,  pc::kScanDel,
      pc::kScanCtrlEnd, pc::kScanCtrlHome, pc::kScanAltY,     pc::kScanAltI};
  static constexpr std::array<std::uint8_t, 6> kAttributes = {0x07, 0x0E, 0x1F, 0x4E, 0x8C, 0x0B};
  std::mt19937 random(seed);
  // Plain remainders of mt19937 rather than a library distribution: the generator's sequence is
  // fixed by the standard, so a seed gives the same recording everywhere.
  const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  player_test::Records records;
  // An extended key adds more than one record at a time, so the total may pass count slightly
  // before the end record is added.
  while (static_cast<int>(records.size()) < count) {
    const std::uint8_t attribute = kAttributes[below(kAttributes.size())];
    const unsigned kind = below(100);
    // Out of 100 draws about 8 are Enter, 5 Backspace, 10 extended keys and 77 characters.
    if (kind < 8) {
      records.push_back({13, attribute});
    } else if (kind < 13) {
      records.push_back({8, attribute});
    } else if (kind < 23) {
      // Clearing the screen now and then would leave little to compare: half as often.
      const std::uint8_t scan = kScanCodes[below(kScanCodes.size())];
      if (scan == pc::kScanCtrlHome && below(2) == 0) continue;
      records = records + player_test::extendedKey(scan, attribute);
    } else {
      // Yields 32 to 126, or 128 to 254 for about 5 draws in 100; 127 and 255 never come up.
      const auto code = static_cast<std::uint8_t>(kind < 95 ? 32 + below(95) : 128 + below(127));
      records.push_back({code, attribute});
    }
  }
  records.push_back({player_test::kEnd, 0x07});
  return records;
}

}  // namespace keyrec_test
