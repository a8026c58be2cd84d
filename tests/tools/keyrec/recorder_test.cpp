// The recorder on the headless host: scripted keys in, records out; and what it showed while
// typing against what the player shows when it plays the records back.

#include "tools/keyrec/recorder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/host/headless/headless_host.hpp"
#include "pc/pc.hpp"
#include "pc/scan_codes.hpp"
#include "tests/player/player_fixture.hpp"
#include "tools/keyrec/record.hpp"
#include "tools/keyrec/source_compiler.hpp"
#include "tools/keyrec/source_writer.hpp"

namespace {

using keyrec::Record;
using keyrec::RecordingEnd;
using Records = std::vector<Record>;

// One key a test types: a character code, or an extended key by its scan code.
struct Key {
  std::uint8_t code;
  bool extended = false;
};
// Marks the code as a scan code, so that 75 means the Left key and not the letter 'K'.
Key ext(std::uint8_t scanCode) {
  return {scanCode, true};
}
std::vector<Key> text(std::string_view characters) {
  std::vector<Key> keys;
  for (const char c : characters) keys.push_back({static_cast<std::uint8_t>(c)});
  return keys;
}
// Lets the tests join key lists with text(); first is taken by value and serves as the result.
std::vector<Key> operator+(std::vector<Key> first, const std::vector<Key>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

constexpr std::uint8_t kCtrlC = 3, kBackspace = 8, kTab = 9, kEnter = 13, kCtrlS = 19, kEsc = 27;
const Key kSave{kCtrlS};

// Attribute 7 is what the recorder types in until a colour key changes it.
Records typed(std::string_view characters, std::uint8_t attribute = 7) {
  Records records;
  for (const char c : characters) records.push_back({static_cast<std::uint8_t>(c), attribute});
  return records;
}
// An extended key takes two records, a 0 and then its scan code, both in the current attribute:
// Left gives {0, 7}, {75, 7}.
Records pair(std::uint8_t scanCode, std::uint8_t attribute = 7) {
  return {{0, attribute}, {scanCode, attribute}};
}
Records operator+(Records first, const Records& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}
// The record that closes a saved recording, for the tests that never change the colour; elsewhere
// its attribute follows the last record's.
const Records kEndRecord{{27, 7}};

// The keys typed one per 10 ms on a fresh PC; the screen stays as the recorder left it.
class RecorderRun {
 public:
  explicit RecorderRun(bool statusRow = false) { host.hasStatusRow = statusRow; }

  // Scripts the keys at 0, 10, 20 ms and so on, then runs the recorder until it ends by itself.
  // Keys a test scripted on host beforehand stay in place, so an empty list plays just those. The
  // list must lead to an end: a save, an abandonment or the size limit.
  keyrec::Recording type(const std::vector<Key>& keys, std::size_t limitBytes = 1 << 20) {
    std::uint64_t atMs = 0;
    for (const Key& key : keys) {
      if (key.extended) {
        host.scriptExtendedKey(key.code, atMs);
      } else {
        host.scriptKey(key.code, atMs);
      }
      atMs += 10;
    }
    keyrec::RecorderSettings settings;
    settings.maxRecordingBytes = limitBytes;
    // Each call replaces the former copy, so partial holds the latest records handed over. It
    // stays unset if the recorder never calls.
    settings.keepPartial = [this](const Records& records) { partial = records; };
    return keyrec::recordTyping(settings);
  }

  // The order matters: host refers to machine, and attachment to both, so they are built from top
  // to bottom and the attachment goes first at the end.
  pc::Machine machine;
  pc::HeadlessHost host{machine};
  pc::Attachment attachment{machine, host};
  std::optional<Records> partial;
};

struct KeysCase {
  const char* name;
  std::vector<Key> keys;
  Records records;  // without the end record
  RecordingEnd end = RecordingEnd::saved;
};

// Each case compares the records, the way the recording ended and the records kept along the way,
// so a key that must be ignored shows up as soon as it leaves a trace in any of them.
TEST(Recorder, TurnsKeysIntoRecords) {
  // The colour cases start from 0x07. F3 steps the foreground to 8, F5 the background to 1 and F6
  // sets the blink bit, hence 0x08 and then 0x98. Two F2 take 7 to 5 and F4 takes background 0
  // round to 7, hence 0x75. Nine F3 go from 7 past 15 to 0 and eight F5 come back to 0, hence
  // 0x00.
  const std::vector<KeysCase> cases = {
      {"typed text, Enter and Backspace",
       text("Hi") + std::vector<Key>{{kEnter}, {'x'}, {kBackspace}} + std::vector<Key>{kSave},
       typed("Hi") + Records{{kEnter, 7}, {'x', 7}, {kBackspace, 7}}},
      {"code page 437 characters and 127 are typed",
       std::vector<Key>{{0xDB}, {0x82}, {0x7F}, kSave}, Records{{0xDB, 7}, {0x82, 7}, {0x7F, 7}}},
      {"the editing keys the player knows",
       std::vector<Key>{ext(pc::kScanLeft), ext(pc::kScanRight), ext(pc::kScanUp),
                        ext(pc::kScanDown), ext(pc::kScanHome), ext(pc::kScanEnd),
                        ext(pc::kScanIns), ext(pc::kScanIns), ext(pc::kScanDel),
                        ext(pc::kScanCtrlEnd), ext(pc::kScanCtrlHome), ext(pc::kScanCtrlPgUp),
                        ext(pc::kScanCtrlPgDn), ext(pc::kScanAltY), ext(pc::kScanAltI), kSave},
       pair(75) + pair(77) + pair(72) + pair(80) + pair(71) + pair(79) + pair(82) + pair(82) +
           pair(83) + pair(117) + pair(119) + pair(132) + pair(118) + pair(21) + pair(23)},
      {"PgUp and PgDn stand for their Ctrl forms",
       std::vector<Key>{ext(pc::kScanPgUp), ext(pc::kScanPgDn), kSave},
       pair(pc::kScanCtrlPgUp) + pair(pc::kScanCtrlPgDn)},
      {"F3 and F5 step the colours of what follows, F6 blinks",
       std::vector<Key>{
           ext(pc::kScanF3), {'a'}, ext(pc::kScanF5), ext(pc::kScanF6), {'b'}, {kEnter}, kSave},
       Records{{'a', 0x08}, {'b', 0x98}, {kEnter, 0x98}}},
      {"F2 and F4 step back, round past black",
       std::vector<Key>{ext(pc::kScanF2), ext(pc::kScanF2), ext(pc::kScanF4), {'c'}, kSave},
       Records{{'c', 0x75}}},
      {"foreground and background wrap forwards",
       std::vector<Key>(9, ext(pc::kScanF3)) + std::vector<Key>(8, ext(pc::kScanF5)) + text("d") +
           std::vector<Key>{kSave},
       typed("d", 0x00)},
      {"keys the player cannot replay are ignored",
       std::vector<Key>{
           {kTab}, {kEsc}, {1}, {26}, {10}, ext(65), ext(16), ext(3), ext(133), {'e'}, kSave},
       typed("e")},
      {"F10 saves like Ctrl+S", std::vector<Key>{{'f'}, ext(pc::kScanF10), {'g'}}, typed("f")},
      {"Ctrl+C asks, and any key but Y goes on",
       std::vector<Key>{{'h'}, {kCtrlC}, {'n'}, {kCtrlC}, ext(pc::kScanLeft), {'i'}, kSave},
       typed("hi")},
      {"Ctrl+C then Y abandons", std::vector<Key>{{'j'}, {kCtrlC}, {'Y'}}, typed("j"),
       RecordingEnd::abandoned},
      {"nothing typed", std::vector<Key>{kSave}, {}},
  };
  for (const KeysCase& c : cases) {
    RecorderRun run;
    const keyrec::Recording recording = run.type(c.keys);
    // An abandoned recording gets no end record. A saved one does, in the attribute of the last
    // record, or in 7 when nothing was typed.
    const Records expected =
        c.end == RecordingEnd::abandoned
            ? c.records
            : c.records +
                  Records{{27, c.records.empty() ? std::uint8_t{7} : c.records.back().attribute}};
    EXPECT_EQ(recording.records, expected) << c.name;
    EXPECT_EQ(recording.end, c.end) << c.name;
    // What was kept along the way is everything typed before the ending key.
    EXPECT_EQ(run.partial.value_or(Records{}), c.records) << c.name;
  }
}

TEST(Recorder, StopsAtTheSizeLimitWithTheEndRecordInside) {
  RecorderRun run;
  // Room for four records: three typed characters and the end record. An extended key needs
  // two, so it does not fit after two characters either.
  keyrec::Recording recording = run.type(text("abcdef"), 8);
  // Three characters take 6 bytes and the end record the last 2 of the 8, so 'd' finds no room and
  // typing stops.
  EXPECT_EQ(recording.records, typed("abc") + kEndRecord);
  EXPECT_EQ(recording.end, RecordingEnd::limitReached);

  RecorderRun second;
  recording = second.type(text("ab") + std::vector<Key>{ext(pc::kScanLeft)}, 8);
  // After "ab" 4 bytes remain, but the key's two records and the end record need 6. The pair is
  // dropped whole: half of it would leave a 0 without its scan code.
  EXPECT_EQ(recording.records, typed("ab") + kEndRecord);
  EXPECT_EQ(recording.end, RecordingEnd::limitReached);
}

TEST(Recorder, HelpGoesOnTheStatusRowAndIsNeverRecorded) {
  RecorderRun run(true);
  std::vector<std::string> statusLines;
  // The host calls this at every wait, so only a line that differs from the one before is kept;
  // repeated waits do not change the count checked below.
  run.host.onWait = [&] {
    if (statusLines.empty() || statusLines.back() != run.host.statusLine) {
      statusLines.push_back(run.host.statusLine);
    }
  };
  // The keys are scripted directly, 100 ms apart, and type() is then given none. The first is not
  // due at 0, so the line before any key is seen too.
  run.host.scriptExtendedKey(pc::kScanF1, 100);
  run.host.scriptExtendedKey(pc::kScanF3, 200);
  run.host.scriptExtendedKey(pc::kScanIns, 300);
  run.host.scriptKey(kCtrlS, 400);
  const keyrec::Recording recording = run.type({});
  // F1 and F3 leave no records of their own; F3 shows only in the 0x08 that Ins and the end record
  // carry.
  EXPECT_EQ(recording.records, (pair(pc::kScanIns, 0x08) + Records{{27, 0x08}}));
  // One line for each state: at the start, with the help up, after F3 and after Ins.
  ASSERT_EQ(statusLines.size(), 4u);
  EXPECT_EQ(statusLines[0], "F1 keys   typing in lightgrey");
  EXPECT_NE(statusLines[1].find("F10/Ctrl+S save"), std::string::npos) << statusLines[1];
  // One less than the 80 columns of a row.
  EXPECT_LE(statusLines[1].size(), 79u);
  // A single F3 both took the help away and stepped the colour from 7 to 8.
  EXPECT_EQ(statusLines[2], "F1 keys   typing in darkgrey");
  EXPECT_EQ(statusLines[3], "F1 keys   typing in darkgrey   insert");
  // The row below the display is left empty for the shell.
  EXPECT_EQ(run.host.statusLine, "");
}

TEST(Recorder, WithoutAStatusRowHelpStandsOverTheScreenUntilTheNextKey) {
  RecorderRun run;
  std::optional<pc::TextScreen> withHelp;
  int waits = 0;
  // The 'a' is due at 0 ms and needs no wait. The waits are then for 'b', for F1 and, third, for
  // 'z', when the help is up.
  run.host.onWait = [&] {
    if (++waits == 3) withHelp = run.machine.text;
  };
  const keyrec::Recording recording =
      run.type(text("ab") + std::vector<Key>{ext(pc::kScanF1), {'z'}, {'c'}, kSave});
  // An assertion rather than an expectation, as the lines below read the value.
  ASSERT_TRUE(withHelp);
  const std::string bottom = player_test::rowText(*withHelp, 25);
  EXPECT_NE(bottom.find("F10/Ctrl+S save"), std::string::npos) << bottom;
  // Bright white on blue, unlike the typed text's 0x07, so the help stands out from the page.
  EXPECT_EQ(withHelp->at(1, 25).attribute, 0x1F);
  // The help covers the bottom of the screen only; what was typed at the top stays readable.
  EXPECT_EQ(player_test::rowText(*withHelp, 1), "ab");
  EXPECT_LE(player_test::rowText(*withHelp, 24).size(), 80u);
  // Gone with the key that closed it, which is typed as always.
  EXPECT_EQ(recording.records, typed("abzc") + kEndRecord);
  EXPECT_EQ(player_test::rowText(run.machine.text, 1), "abzc");
  // The row the help stood on must get its former contents back, here blanks.
  EXPECT_EQ(player_test::rowText(run.machine.text, 25), "");
  // Columns count from 1, so four typed characters leave the cursor in column 5: the help must not
  // have moved it.
  EXPECT_EQ(run.machine.text.cursorColumn(), 5);
  EXPECT_FALSE(run.machine.cursorShape().hidden());
}

// The key that closes the help must not be swallowed, with F1 itself as the exception. A second F1
// must not bring the help back either, or row 25 would not be empty at the end.
TEST(Recorder, TheKeyClosingTheHelpActsAsAlways) {
  const std::vector<KeysCase> cases = {
      {"F1 only closes it", std::vector<Key>{ext(pc::kScanF1), ext(pc::kScanF1), {'c'}, kSave},
       typed("c")},
      {"an editing key", text("ab") + std::vector<Key>{ext(pc::kScanF1), ext(pc::kScanLeft), kSave},
       typed("ab") + pair(pc::kScanLeft)},
      {"a colour key", std::vector<Key>{ext(pc::kScanF1), ext(pc::kScanF3), {'d'}, kSave},
       Records{{'d', 0x08}}},
      {"the save key", text("e") + std::vector<Key>{ext(pc::kScanF1), kSave}, typed("e")},
  };
  for (const KeysCase& c : cases) {
    RecorderRun run;
    const keyrec::Recording recording = run.type(c.keys);
    EXPECT_EQ(recording.end, RecordingEnd::saved) << c.name;
    // Needs at least one record in each case, since back() of an empty list is undefined.
    const Records end{{27, c.records.back().attribute}};
    EXPECT_EQ(recording.records, c.records + end) << c.name;
    EXPECT_EQ(player_test::rowText(run.machine.text, 25), "") << c.name;
  }
}

// Runs the recorder, then plays what it recorded with the player in this test's PC.
class RecorderRoundTrip : public player_test::PlayerTest {
 protected:
  // The recorder's screen at the save, and the player's at its end prompt.
  void recordAndPlay(const std::vector<Key>& keys) {
    // Declared outside the block, as the records are all that has to outlive the recorder's run
    // besides its screen.
    Records records;
    {
      // The block ends this run, and with it the attachment of its machine, before the player
      // starts on the fixture's host.
      RecorderRun run;
      const keyrec::Recording recording = run.type(keys);
      // The ASSERT macros return from the function without a value, so it must be void, and the
      // two screens are handed over through recorded and played.
      ASSERT_EQ(recording.end, RecordingEnd::saved);
      records = recording.records;
      recorded = run.machine.text;
    }
    // The detour through the printed source puts the writer and the compiler under test too: a
    // record either of them changes is caught here, before the player can blur the cause.
    const Records compiled = keyrec::compileSource(keyrec::writeSource(records));
    ASSERT_EQ(compiled, records);
    // The trailer is made from the size before it is appended, as the length counts the records
    // alone.
    std::vector<std::uint8_t> bytes = keyrec::recordBytes(compiled);
    const std::vector<std::uint8_t> trailer =
        player_test::trailerFor(static_cast<std::uint32_t>(bytes.size()));
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    writeProgramFile(bytes);
    // Due after 1,000,000 seconds, long past the end of any recording here, so the key cannot
    // disturb the playing and serves the end prompt.
    host.scriptKey('k', 1'000'000'000);
    ASSERT_EQ(runPlayer(), 0);
    // Unset if the player never waited for a key, that is, never came to its prompt.
    ASSERT_TRUE(host.screenAtFirstWait);
    played = *host.screenAtFirstWait;
  }

  // Every cell of rows 1 to 24; row 25 holds the player's prompt.
  void expectSameScreens() const {
    // Strictly less than kRows, which leaves out row 25.
    for (int row = 1; row < pc::TextScreen::kRows; ++row) {
      // The row's text is compared first because it reads well in a failure; the cells after it
      // add the colours. The assertion there stops at the first differing cell instead of
      // reporting up to 80 for each row.
      EXPECT_EQ(player_test::rowText(played, row), player_test::rowText(recorded, row))
          << "row " << row;
      for (int column = 1; column <= pc::TextScreen::kColumns; ++column) {
        ASSERT_EQ(played.at(column, row), recorded.at(column, row))
            << "column " << column << ", row " << row;
      }
    }
  }

  pc::TextScreen recorded;
  pc::TextScreen played;
};

// What the recorder shows is what the player shows: the records are printed as source,
// compiled, appended to a program file and played; the player's screen at its end prompt is the
// recorder's screen, but for row 25, which the prompt covers.
TEST_F(RecorderRoundTrip, ThePlayerShowsWhatTheRecorderShowed) {
  // The first 'j' is wiped by Ctrl+Home. F4 then undoes F5, and four F3 take the foreground from 7
  // to 11. "todya" loses three characters to Backspace, and "day I " completes "today I ". The
  // word "typed" is in 0x9E: foreground 14, background 1, blinking. The keys after it return to
  // 0x0B. Insert mode puts ">> " before the finished line, and the rest moves about and edits
  // around it.
  const std::vector<Key> keys =
      std::vector<Key>{ext(pc::kScanF5),       {'j'},
                       ext(pc::kScanCtrlHome), ext(pc::kScanF4),
                       ext(pc::kScanF3),       ext(pc::kScanF3),
                       ext(pc::kScanF3),       ext(pc::kScanF3)} +
      text("Dear diary,") + std::vector<Key>{{kEnter}} + text("todya") +
      std::vector<Key>{{kBackspace}, {kBackspace}, {kBackspace}} + text("day I ") +
      std::vector<Key>{ext(pc::kScanF3), ext(pc::kScanF3), ext(pc::kScanF3), ext(pc::kScanF5),
                       ext(pc::kScanF6)} +
      text("typed") +
      std::vector<Key>{ext(pc::kScanF6), ext(pc::kScanF4), ext(pc::kScanF2), ext(pc::kScanF2),
                       ext(pc::kScanF2)} +
      text(" a note.") + std::vector<Key>{ext(pc::kScanHome), ext(pc::kScanIns)} + text(">> ") +
      std::vector<Key>{ext(pc::kScanIns),
                       ext(pc::kScanEnd),
                       {'|'},
                       ext(pc::kScanUp),
                       ext(pc::kScanUp),
                       ext(pc::kScanDel),
                       ext(pc::kScanDown),
                       ext(pc::kScanDown),
                       ext(pc::kScanDown),
                       {kBackspace},
                       ext(pc::kScanCtrlPgDn),
                       {'#'},
                       ext(pc::kScanCtrlPgUp),
                       ext(pc::kScanRight),
                       ext(pc::kScanAltI),
                       {'+'},
                       kSave};
  recordAndPlay(keys);
  expectSameScreens();
  // Two screens that are both blank would also agree, so the expected text itself is checked as
  // well.
  EXPECT_EQ(player_test::rowText(recorded, 1), " +");
  // ">> " with 3 characters, "today I " with 8, "typed" with 5 and " a note." with 8 make 24. The
  // '|' typed behind them is left out of the comparison.
  EXPECT_EQ(player_test::rowText(recorded, 2).substr(0, 24), ">> today I typed a note.");
}

TEST_F(RecorderRoundTrip, ThePlayerShowsALongTypedPageAsTheRecorderDid) {
  // More rows than the screen holds, with insert mode and the colour keys among them: the part
  // that scrolled away and the colours of the blanks that scrolling opened must agree.
  std::vector<Key> keys;
  // Thirty lines on a screen of 25 rows, so the first ones scroll away.
  for (int line = 0; line < 30; ++line) {
    // The colour keys follow the text, so the Enter that ends a line, and may scroll, already
    // carries the next line's colours. The background moves on one step per line, while the
    // foreground goes back and forth between 7 and 6.
    keys = keys + text("line " + std::to_string(line) + " of the page") +
           std::vector<Key>{ext(pc::kScanF5), ext(line % 2 ? pc::kScanF3 : pc::kScanF2)};
    if (line % 7 == 3) {
      keys = keys + std::vector<Key>{ext(pc::kScanHome), ext(pc::kScanIns)} + text("* ") +
             std::vector<Key>{ext(pc::kScanIns), ext(pc::kScanEnd)};
    }
    keys.push_back({kEnter});
  }
  keys.push_back(kSave);
  recordAndPlay(keys);
  expectSameScreens();
  EXPECT_EQ(player_test::rowText(recorded, 24), "line 29 of the page");
}

}  // namespace
