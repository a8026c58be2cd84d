// The player from start to end on the headless host: pace and speed keys, Esc, the end prompt,
// the closing line, and the stops for a bad program file and for Ctrl+Break.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pc/font.hpp"
#include "pc/scan_codes.hpp"
#include "player/font/stored_font.hpp"
#include "player/platform/program_file.hpp"
#include "player/player_state.hpp"
#include "tests/player/player_fixture.hpp"

namespace player_test {
namespace {

// Runs the whole player on a simulated PC and judges it by its exit status and by what the host
// and machine hold afterwards. A typical test writes a program file with a recording at its end,
// scripts keys or a Ctrl+Break for moments on the host's clock, and then calls runPlayer, so the
// scripting has to come first. During the run the host notes tones and takes a snapshot at the
// first wait for a key. The prompt is checked on that snapshot because the closing screen replaces
// it, while the machine itself shows only the final state.
constexpr const char* kPrompt = "                               Press any key...";
constexpr const char* kClosingLine = "QUENMARK 555-010-0199!";
constexpr std::uint8_t kEsc = 27;
// The high digit 1 is the blue background and the low digit 15 the white foreground.
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
// In ms on the host's clock, far beyond the few cycles of the recordings played with it, so a key
// scripted for this time answers the prompt and cannot act as a speed key.
constexpr std::uint64_t kLater = 60'000;

// Reduces the recorded tones to their start times, checking on the way that each is the 30 Hz, 1
// ms click. EXPECT is used because ASSERT works only in functions that return void.
std::vector<std::uint64_t> clickStarts(const pc::HeadlessHost& host) {
  std::vector<std::uint64_t> starts;
  for (const pc::ToneRecord& tone : host.tones) {
    EXPECT_EQ(tone.frequencyHz, 30u);
    EXPECT_EQ(tone.lengthMs, 1u);
    starts.push_back(tone.startMs);
  }
  return starts;
}

using MainSequenceTest = PlayerTest;

// Covers the undisturbed run twice over: first the snapshot taken while the prompt waits, then the
// machine after the player has ended and put back font and cursor.
TEST_F(MainSequenceTest, PlaysToThePromptAndEndsWithTheClosingLine) {
  writeProgramFile(typed("Hi", 0x1E) + typed("!", 0x8C) + Records{{kEnd}});
  host.scriptKey('q', kLater);

  EXPECT_EQ(runPlayer(), 0);

  // Stops the test here if the player never waited, since the next line dereferences the optional.
  ASSERT_TRUE(host.screenAtFirstWait);
  const pc::TextScreen& prompt = *host.screenAtFirstWait;
  EXPECT_EQ(rowText(prompt, 1), "Hi!");
  EXPECT_EQ(prompt.at(1, 1).attribute, 0x1E);
  EXPECT_EQ(prompt.at(3, 1).attribute, 0x8C);
  EXPECT_EQ(rowText(prompt, 25), kPrompt);
  // The bar has to reach column 80 although a character output into the last cell of row 25
  // scrolls the screen; the checks of rows 1 and 25 would show such a scroll.
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(prompt.at(column, 25).attribute, kWhiteOnBlue) << "column " << column;
  }
  // 31 spaces and the 16 characters of the text fill columns 1 to 47, so the cursor rests on 48.
  EXPECT_EQ(prompt.cursorColumn(), 48);
  EXPECT_TRUE(host.cursorAtFirstWait->hidden());
  EXPECT_TRUE(std::equal(player::kFontTable.begin(), player::kFontTable.end(),
                         host.fontAtFirstWait->rows.begin()));

  // From here on the final state counts: the recorded text and the prompt are gone, and the
  // closing line stands alone in plain 0x07.
  EXPECT_EQ(row(1), kClosingLine);
  for (int number = 2; number <= 25; ++number) EXPECT_EQ(row(number), "");
  EXPECT_EQ(machine.text.at(1, 1).attribute, 0x07);
  EXPECT_EQ(machine.text.cursorColumn(), 1);
  EXPECT_EQ(machine.text.cursorRow(), 2);
  EXPECT_EQ(machine.cursorShape(), (pc::CursorShape{6, 7}));
  EXPECT_EQ(machine.textFont(), pc::builtinFont8x16());
  EXPECT_EQ(descriptorsOpenOnProgramFile(), 0);
}

// One recording of three characters, played with the given keys and expected to click at the given
// times.
struct PaceCase {
  const char* name;
  std::vector<std::pair<std::uint8_t, std::uint64_t>> keys;  // code, at ms
  // True sends every key of the case as an extended key, which arrives as two codes: 0, then the
  // code given.
  bool extended;
  // Start times in ms. A cycle is the delay plus the 1 ms click, so the slowest pace gives 108,
  // 109 + 108 = 217 and 218 + 108 = 326. A '9' pressed at 50 leaves the running wait alone and is
  // taken at 109, which gives 109 + 12 = 121 and 122 + 12 = 134.
  std::vector<std::uint64_t> clicks;
};

class PaceTest : public PlayerTest, public ::testing::WithParamInterface<PaceCase> {};

// One key code is taken per cycle. That is why '9' and '0' pressed together give 12 and only then
// 13, and why the leading 0 of an extended key uses up a first cycle at the old pace.
TEST_P(PaceTest, ClicksComeAtThePaceOfTheSpeedKeys) {
  const PaceCase& pace = GetParam();
  writeProgramFile(typed("abc") + Records{{kEnd}});
  for (const auto& [code, atMs] : pace.keys) {
    if (pace.extended) {
      host.scriptExtendedKey(code, atMs);
    } else {
      host.scriptKey(code, atMs);
    }
  }
  host.scriptKey('q', kLater);

  EXPECT_EQ(runPlayer(), 0);
  EXPECT_EQ(clickStarts(host), pace.clicks);
}

// Each typed character waits stepDelay, then clicks for 1 ms.
INSTANTIATE_TEST_SUITE_P(
    Keys, PaceTest,
    ::testing::Values(PaceCase{"NoKey", {}, false, {108, 217, 326}},
                      PaceCase{"One", {{'1', 0}}, false, {108, 217, 326}},
                      PaceCase{"Nine", {{'9', 0}}, false, {12, 25, 38}},
                      PaceCase{"Zero", {{'0', 0}}, false, {0, 1, 2}},
                      PaceCase{"NineWhileWaiting", {{'9', 50}}, false, {108, 121, 134}},
                      PaceCase{"NineThenZero", {{'9', 0}, {'0', 0}}, false, {12, 13, 14}},
                      PaceCase{
                          "OtherKeysChangeNothing", {{'a', 0}, {'~', 0}}, false, {108, 217, 326}},
                      PaceCase{"ExtendedKeyTakesTwoCycles", {{'9', 0}}, true, {108, 121, 134}}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

TEST_F(MainSequenceTest, EveryDigitSetsItsPace) {
  for (std::uint8_t digit = '0'; digit <= '9'; ++digit) {
    // '9' is code 57 and gives (58 - 57) * 12 = 12 ms; '1' is code 49 and gives 108 ms. '0' would
    // come to 120 by the same formula but means no delay, hence the separate case.
    const std::uint64_t expected = digit == '0' ? 0 : (58 - digit) * 12;
    // A new machine and host for each digit start the clock at 0 and the tone list empty. The
    // attachment is declared last, so it is released before the two objects it refers to.
    pc::Machine freshMachine;
    WatchingHost freshHost(freshMachine);
    pc::Attachment scope(freshMachine, freshHost);
    writeProgramFile(typed("a") + Records{{kEnd}});
    freshHost.scriptKey(digit, 0);
    freshHost.scriptKey('q', kLater);
    EXPECT_EQ(runPlayer(), 0);
    ASSERT_EQ(freshHost.tones.size(), 1u);
    EXPECT_EQ(freshHost.tones[0].startMs, expected) << "digit " << digit;
  }
}

// Esc does not cut a cycle short: the record of the cycle that takes it is still played, so "b"
// clicks at 217 and "c" does not.
TEST_F(MainSequenceTest, EscPlaysExactlyOneMoreRecordAndSkipsThePrompt) {
  writeProgramFile(typed("abc") + Records{{kEnd}});
  host.scriptKey(kEsc, 50);  // taken at the start of the second cycle

  EXPECT_EQ(runPlayer(), 0);
  EXPECT_EQ(clickStarts(host), (std::vector<std::uint64_t>{108, 217}));
  // An empty value means the player never waited for a key, so the prompt was not reached.
  EXPECT_FALSE(host.firstWaitMs);
  EXPECT_EQ(row(1), kClosingLine);
}

TEST_F(MainSequenceTest, EscInTheEndRecordsCycleSkipsThePrompt) {
  writeProgramFile(typed("a") + Records{{kEnd}});
  host.scriptKey(kEsc, 50);

  EXPECT_EQ(runPlayer(), 0);
  EXPECT_FALSE(host.firstWaitMs);
  // One cycle of 109 ms for "a", then the end record's own wait of 108 ms, which Esc does not
  // shorten.
  EXPECT_EQ(host.nowMs(), 217u);
  EXPECT_EQ(row(1), kClosingLine);
}

// The first cycle takes the 0 and the second takes 27, which counts as Esc although it is a scan
// code here. So two of the four characters click, one more than a plain Esc at time 0 would allow.
TEST_F(MainSequenceTest, ExtendedEscScanCodeStopsLikeEsc) {
  writeProgramFile(typed("abcd") + Records{{kEnd}});
  host.scriptExtendedKey(kEsc, 0);

  EXPECT_EQ(runPlayer(), 0);
  EXPECT_EQ(host.tones.size(), 2u);
  EXPECT_FALSE(host.firstWaitMs);
}

// The two cycles take "x" and "y". "z" and "w" are still queued when the prompt comes up and must
// be dropped, or the player would end at once and not at 5000 ms.
TEST_F(MainSequenceTest, KeysTypedAheadDoNotAnswerThePrompt) {
  writeProgramFile(typed("a") + Records{{kEnd}});
  for (const char key : {'x', 'y', 'z', 'w'}) host.scriptKey(static_cast<std::uint8_t>(key), 0);
  host.scriptExtendedKey(71, 5000);

  EXPECT_EQ(runPlayer(), 0);
  ASSERT_TRUE(host.firstWaitMs);
  EXPECT_EQ(*host.firstWaitMs, 217u);
  EXPECT_GE(host.nowMs(), 5000u);
  // Of the answering extended key only the 0 is taken.
  EXPECT_EQ(machine.keyboard.size(), 1u);
}

// The end record has its cycle like any other, so the prompt waits from 108 ms on. The record's
// colour 0x4E must not show up on the screen.
TEST_F(MainSequenceTest, FirstRecordThatIsTheEndRecordGivesThePromptOnABlankScreen) {
  writeProgramFile(Records{{kEnd, 0x4E}});
  host.scriptKey('q', kLater);

  EXPECT_EQ(runPlayer(), 0);
  ASSERT_TRUE(host.firstWaitMs);
  EXPECT_EQ(*host.firstWaitMs, 108u);
  const pc::TextScreen& prompt = *host.screenAtFirstWait;
  for (int number = 1; number <= 24; ++number) EXPECT_EQ(rowText(prompt, number), "");
  EXPECT_EQ(prompt.at(1, 1).attribute, 0x07);
  EXPECT_EQ(rowText(prompt, 25), kPrompt);
}

TEST_F(MainSequenceTest, StartUpBlanksInTheForegroundFoundWithABlackBackground) {
  machine.text.fill(0x5A);
  machine.text.put(
      1, 1,
      {machine.text.at(1, 1).character, 0xDB});  // under the cursor: blinking light cyan on magenta
  writeProgramFile(Records{{kEnd}});
  host.scriptKey('q', kLater);

  EXPECT_EQ(runPlayer(), 0);
  // 0xDB loses its blink bit and its background 5, which leaves foreground 0x0B on black. The 0x5A
  // of the other cells plays no part.
  EXPECT_EQ(host.screenAtFirstWait->at(40, 10).attribute, 0x0B);
}

// A broken recording and how the player must end on it.
struct FailureCase {
  const char* name;
  // The raw bytes that follow the program part, trailer included, so that a case can give a
  // trailer that does not fit its records.
  std::vector<std::uint8_t> appended;
  int status;
  // The error text starts at the cursor, so characters typed before the failure stand in front of
  // it.
  std::string row1;
};

class RecordingFailureTest : public PlayerTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RecordingFailureTest, EndsWithTheRuntimeError) {
  const FailureCase& failure = GetParam();
  writeProgramFile(failure.appended);

  EXPECT_EQ(runPlayer(), failure.status);
  EXPECT_EQ(row(1), failure.row1);
  EXPECT_EQ(machine.text.cursorColumn(), 1);
  EXPECT_EQ(machine.text.cursorRow(), 2);
  // The failure comes before any prompt, so no key has to be scripted for these runs.
  EXPECT_FALSE(host.firstWaitMs);
}

// Joins records to a trailer of free choice. The trailer is meant to hold the length of the
// records in bytes; here it may lie.
std::vector<std::uint8_t> withTrailer(const Records& records, std::uint32_t trailerValue) {
  std::vector<std::uint8_t> bytes = bytesOf(records);
  const std::vector<std::uint8_t> trailer = trailerFor(trailerValue);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

// 1,962 records that change nothing on the screen, so that the trailer reads 84 15 0 0.
Records silentRecordsOfTrailer8415() {
  // A record is two bytes, so 1,962 of them make 3,924 bytes, which is 15 * 256 + 84 and is stored
  // low byte first.
  Records records;
  while (records.size() < 1962) records = records + extendedKey(200);
  return records;
}

INSTANTIATE_TEST_SUITE_P(
    Trailers, RecordingFailureTest,
    ::testing::Values(
        // The trailer's bytes 0 0 start an extended pair ended by its 0 0; then the file ends.
        FailureCase{"EmptyRecording", trailerFor(0), 100, "Runtime error 100 at 0004:0002."},
        // Without an end record the trailer 84 15 is typed as a white "T".
        FailureCase{"NoEndRecord", withTrailer(silentRecordsOfTrailer8415(), 3924), 100,
                    "TRuntime error 100 at 0004:0002."},
        // The start wraps round to a position past the end of the file.
        FailureCase{"TrailerLargerThanFile", withTrailer(typed("abc") + Records{{kEnd}}, 100000),
                    100, "Runtime error 100 at 0004:0002."},
        // An odd length starts one byte early: the program part's last byte "Z" is typed in the
        // colours of the code "a" (0x61), then 7 27 and 7 5 ring the bell twice, then 0 0 starts
        // a pair whose scan code finds one byte only.
        FailureCase{"OddLength", withTrailer(typed("a") + Records{{kEnd}}, 5), 100,
                    "ZRuntime error 100 at 0004:0002."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Three bytes cannot hold the four-byte trailer, so the failure comes one read earlier than in the
// cases above and reports 0001 instead of 0002.
TEST_F(MainSequenceTest, FileShorterThanATrailerFailsAtTheTrailerRead) {
  test_support::writeFile(programFile, "abc");

  EXPECT_EQ(runPlayer(), 100);
  EXPECT_EQ(row(1), "Runtime error 100 at 0004:0001.");
}

// Checks by colour and bell count that the misaligned records are really played as pairs, which
// the error line alone would not show.
TEST_F(MainSequenceTest, OddLengthTakesRecordsFromTheComputedStart) {
  writeProgramFile(withTrailer(typed("a") + Records{{kEnd}}, 5));

  EXPECT_EQ(runPlayer(), 100);
  EXPECT_EQ(machine.text.at(1, 1).attribute, 0x61);
  EXPECT_EQ(host.bells, 2);
}

// The trailer's first two bytes form a record: 84 is the letter "T" and 15 its colour, white on
// black.
TEST_F(MainSequenceTest, NoEndRecordTypesTheTrailerAsAWhiteT) {
  writeProgramFile(withTrailer(silentRecordsOfTrailer8415(), 3924));

  EXPECT_EQ(runPlayer(), 100);
  EXPECT_EQ(machine.text.at(1, 1), (pc::Cell{'T', 0x0F}));
}

struct OpenFailureCase {
  const char* name;
  int status;
};

class ProgramFileOpenTest : public PlayerTest,
                            public ::testing::WithParamInterface<OpenFailureCase> {};

// The expected numbers are the DOS ones: 2 for file not found, 3 for path not found, 5 for access
// denied.
TEST_P(ProgramFileOpenTest, OpenRefusedEndsWithTheSystemsNumber) {
  const std::string name = GetParam().name;
  // Declared outside the branches because the choice holds only while this object lives, and it
  // must outlast runPlayer.
  std::optional<player::ProgramFileChoice> played;
  if (name == "Missing") {
    played.emplace(directory / "gone");
  } else if (name == "PathThroughAFile") {
    writeProgramFile(Records{{kEnd}});
    // Uses an ordinary file as if it were a directory, so the path itself is wrong and not just
    // its last name.
    played.emplace(programFile / "keyplay");
  } else if (name == "Directory") {
    played.emplace(directory);
  }

  const int status = runPlayer();

  char expected[64];
  // The number is padded to three digits, so status 2 reads "002".
  std::snprintf(expected, sizeof expected, "Runtime error %03d at 0001:0000.", GetParam().status);
  EXPECT_EQ(status, GetParam().status);
  EXPECT_EQ(row(1), expected);
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(machine.textFont(), pc::builtinFont8x16());
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramFileOpenTest,
                         ::testing::Values(OpenFailureCase{"Missing", 2},
                                           OpenFailureCase{"PathThroughAFile", 3},
                                           OpenFailureCase{"Directory", 5}),
                         [](const ::testing::TestParamInfo<OpenFailureCase>& info) {
                           return info.param.name;
                         });

// In a child process: with no descriptor left, the sanitizers' own checks cannot work either.
TEST_F(MainSequenceTest, OpenWithNoDescriptorLeftIsTooManyOpenFiles) {
  writeProgramFile(Records{{kEnd}});
  const pid_t child = ::fork();
  // A failed fork returns -1; without this check the waitpid below would wait for any child.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only the soft limit goes down to 0; the hard limit keeps the value just read. Descriptors
    // already open stay usable, but no new one can be had.
    rlimit none{};
    ::getrlimit(RLIMIT_NOFILE, &none);
    none.rlim_cur = 0;
    // 99 keeps a failed set-up apart from the expected 4. _exit ends the child at once, without
    // running the parent's exit handlers or the remaining tests a second time.
    if (::setrlimit(RLIMIT_NOFILE, &none) != 0) ::_exit(99);
    ::_exit(player::openProgramFile(programFile.string()));
  }
  int waitStatus = 0;
  ASSERT_EQ(::waitpid(child, &waitStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(waitStatus));
  EXPECT_EQ(WEXITSTATUS(waitStatus), 4);
}

TEST_F(MainSequenceTest, CtrlBreakAtThePromptsKeyReadStopsWith255) {
  writeProgramFile(typed("a") + Records{{kEnd}});
  host.scriptBreak(5000);

  EXPECT_EQ(runPlayer(), 255);
  // "^C" and a line end follow the prompt at the cursor; the line end scrolls the screen.
  EXPECT_EQ(row(24), std::string(kPrompt) + "^C");
  // The line end on row 25 scrolls the prompt up to row 24 and leaves the cursor on a blank last
  // row.
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(machine.text.cursorColumn(), 1);
  EXPECT_EQ(machine.text.cursorRow(), 25);
  // Unlike the normal end, a stop by Ctrl+Break does not bring the cursor back.
  EXPECT_TRUE(machine.cursorShape().hidden());
}

// The break at 50 ms is only noted. The first wait and its click run to the end, "a" is written,
// and then the output acts on the break, so "b" never clicks. The '5' queued at 60 ms is thrown
// away with the rest of the keyboard.
TEST_F(MainSequenceTest, CtrlBreakDuringAWaitActsAtTheNextCharacterOutput) {
  writeProgramFile(typed("ab") + Records{{kEnd}});
  host.scriptKey('5', 60);
  host.scriptBreak(50);

  EXPECT_EQ(runPlayer(), 255);
  EXPECT_EQ(row(1), "a^C");
  EXPECT_EQ(machine.text.cursorRow(), 2);
  EXPECT_TRUE(machine.keyboard.empty());
  EXPECT_EQ(host.tones.size(), 1u);
}

// Records that write no character still end within one cycle: the next cycle's key poll finds
// the Ctrl+Break and its key read acts on it.
struct SilentRecordCase {
  const char* name;
  std::uint8_t scanCode;
  // Lets GoogleTest print the case's name in messages instead of the bytes of the struct.
  friend void PrintTo(const SilentRecordCase& silent, std::ostream* out) { *out << silent.name; }
};

class CtrlBreakDuringSilentRecordsTest : public PlayerTest,
                                         public ::testing::WithParamInterface<SilentRecordCase> {};

TEST_P(CtrlBreakDuringSilentRecordsTest, StopsWithinOneCycle) {
  Records records = typed("ab");
  for (int i = 0; i < 20; ++i) records = records + extendedKey(GetParam().scanCode);
  writeProgramFile(records + typed("c") + Records{{kEnd}});
  // The two typed characters take 109 ms each, so the break comes 500 ms after the silent records
  // begin, well inside the run of 20.
  constexpr std::uint64_t kBreakMs = 2 * 109 + 500;  // during the run of silent records
  host.scriptBreak(kBreakMs);

  EXPECT_EQ(runPlayer(), 255);
  EXPECT_LE(host.nowMs(), kBreakMs + player::kSlowestStepDelayMs);
  std::string screen;
  // All rows are joined because the records may clear or shift the screen, so the place of "^C"
  // differs from case to case.
  for (int number = 1; number <= 25; ++number) screen += row(number) + "\n";
  EXPECT_NE(screen.find("^C"), std::string::npos) << screen;
  // A lower-case "c" could come only from the record after the silent run; the capital in "^C"
  // does not match.
  EXPECT_EQ(screen.find('c'), std::string::npos) << screen;
  EXPECT_TRUE(machine.keyboard.empty());
}

INSTANTIATE_TEST_SUITE_P(, CtrlBreakDuringSilentRecordsTest,
                         ::testing::Values(SilentRecordCase{"Right", pc::kScanRight},
                                           SilentRecordCase{"Left", pc::kScanLeft},
                                           SilentRecordCase{"Ins", pc::kScanIns},
                                           SilentRecordCase{"Del", pc::kScanDel},
                                           SilentRecordCase{"ClearToLineEnd", pc::kScanCtrlEnd},
                                           SilentRecordCase{"ClearScreen", pc::kScanCtrlHome},
                                           SilentRecordCase{"InsertRow", pc::kScanAltI},
                                           SilentRecordCase{"DeleteRow", pc::kScanAltY}),
                         [](const ::testing::TestParamInfo<SilentRecordCase>& info) {
                           return info.param.name;
                         });

// The counterpart of the first test: a stop by Ctrl+Break skips the return to the built-in font.
TEST_F(MainSequenceTest, CtrlBreakLeavesTheStoredFontLoaded) {
  writeProgramFile(typed("a") + Records{{kEnd}});
  host.scriptBreak(5000);

  EXPECT_EQ(runPlayer(), 255);
  EXPECT_TRUE(std::equal(player::kFontTable.begin(), player::kFontTable.end(),
                         machine.textFont().rows.begin()));
}

}  // namespace
}  // namespace player_test
