// The keyrec program as a user runs it: files in, files out, messages and exit statuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test_support::ProgramRun;
using test_support::readBytes;
using test_support::readFile;
using test_support::ScratchDirectory;
using test_support::writeFile;

// Runs the built keyrec in the directory.
ProgramRun runKeyrec(const ScratchDirectory& directory, const std::vector<std::string>& arguments) {
  // The program runs inside the scratch directory, so tests pass bare file names and messages can
  // be matched against them, as in "bad.rec:2:".
  return test_support::runProgram(KEYREC_PATH, arguments, directory.path());
}

constexpr std::string_view kSource = "attr lightcyan\ntext \"Hi\"\nenter\nend\n";
// What kSource compiles to: pairs of a character or key code and the attribute in force. The attr
// line makes no record of its own but sets 11 for those after it, so "Hi" gives 'H', 11 and 'i',
// 11, enter gives 13, 11 and end gives 27, 11: four records, 8 bytes.
const Bytes kSourceRecords = {'H', 11, 'i', 11, 13, 11, 27, 11};

// Stands in for a player in tests that only copy its bytes and never run it. The cast wraps the
// values modulo 256, so byte 36 is 252 and byte 37 is 3; the varied pattern makes a shifted or cut
// copy show up in a comparison.
Bytes dummyPlayer() {
  Bytes player(1000);
  for (std::size_t i = 0; i < player.size(); ++i) player[i] = static_cast<std::uint8_t>(i * 7);
  return player;
}

// The output is compared whole, so it must hold the records alone, without the length trailer that
// append adds.
TEST(KeyrecCommand, CompileWritesTheRawRecords) {
  ScratchDirectory dir;
  writeFile(dir / "notes.rec", kSource);
  const ProgramRun result = runKeyrec(dir, {"compile", "notes.rec", "-o", "notes.bin"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(readBytes(dir / "notes.bin"), kSourceRecords);
}

TEST(KeyrecCommand, AppendWritesPlayerRecordsAndTrailerKeepingTheMode) {
  ScratchDirectory dir;
  writeFile(dir / "notes.rec", kSource);
  writeFile(dir / "player", dummyPlayer());
  // An unusual mode set on purpose: a newly created file would hardly get 0751 by default, so
  // finding it on the output shows that it came from the player.
  fs::permissions(dir / "player", fs::perms(0751));

  const ProgramRun result = runKeyrec(dir, {"append", "player", "notes.rec", "-o", "played"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;

  Bytes expected = dummyPlayer();
  expected.insert(expected.end(), kSourceRecords.begin(), kSourceRecords.end());
  // The trailer is the length of the recording in bytes, 4 bytes with the lowest first. It counts
  // the 8 bytes of records but neither the player nor itself.
  expected.insert(expected.end(), {8, 0, 0, 0});
  EXPECT_EQ(readBytes(dir / "played"), expected);
  EXPECT_EQ(fs::status(dir / "played").permissions(), fs::perms(0751));
  // The player is an input here and must keep its bytes.
  EXPECT_EQ(readBytes(dir / "player"), dummyPlayer());
}

// Compares compiled records rather than source text, because dump may spell a recording
// differently from the source it came from. The same source goes through append and dump on one
// side and straight through compile on the other.
TEST(KeyrecCommand, DumpPrintsSourceThatCompilesToTheSameRecords) {
  ScratchDirectory dir;
  // Covers the forms that are hard to print back: a numeric attribute, escaped quotes, a byte
  // outside ASCII, repeat counts, and a key given by name and by number. The doubled backslashes
  // are for C++; the file itself holds \" and \xDB.
  writeFile(dir / "notes.rec",
            "attr 117\ntext \"A \\\"B\\\" \\xDB\"\nback 2\nkey Left 3\nkey 200\nenter\nend\n");
  writeFile(dir / "player", dummyPlayer());
  ASSERT_EQ(runKeyrec(dir, {"append", "player", "notes.rec", "-o", "played"}).exitStatus, 0);
  ASSERT_EQ(runKeyrec(dir, {"compile", "notes.rec", "-o", "original.bin"}).exitStatus, 0);

  const ProgramRun printed = runKeyrec(dir, {"dump", "played"});
  ASSERT_EQ(printed.exitStatus, 0) << printed.standardError;
  writeFile(dir / "printed.rec", printed.standardOutput);
  ASSERT_EQ(runKeyrec(dir, {"compile", "printed.rec", "-o", "printed.bin"}).exitStatus, 0);
  EXPECT_EQ(readBytes(dir / "printed.bin"), readBytes(dir / "original.bin"));

  // With -o the dump goes to a file and must be the same text as on standard output.
  ASSERT_EQ(runKeyrec(dir, {"dump", "played", "-o", "written.rec"}).exitStatus, 0);
  EXPECT_EQ(readFile(dir / "written.rec"), printed.standardOutput);
}

// After "--" every argument is a file name, even one that begins with a dash.
TEST(KeyrecCommand, DoubleDashEndsTheOptions) {
  ScratchDirectory dir;
  writeFile(dir / "-notes.rec", kSource);
  writeFile(dir / "-player", dummyPlayer());
  struct Case {
    std::vector<std::string> arguments;
    // The file the run must create; empty means that the command line must be refused with status
    // 2.
    std::string output;
  };
  // The cases share one directory and run in order: the last one creates "-played", which the dump
  // and film commands below read.
  const Case cases[] = {
      {{"compile", "-o", "a.bin", "--", "-notes.rec"}, "a.bin"},
      {{"--", "compile", "-notes.rec", "-o"}, ""},  // "-o" is a third file name here
      {{"append", "-o", "-played", "--", "-player", "-notes.rec"}, "-played"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const ProgramRun result = runKeyrec(dir, c.arguments);
    if (c.output.empty()) {
      EXPECT_EQ(result.exitStatus, 2) << result.standardError;
      continue;
    }
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_TRUE(fs::exists(dir / c.output));
  }
  // Looking for the text line shows that "-played" was read as a program with its recording, not
  // taken for an option.
  const ProgramRun dumped = runKeyrec(dir, {"dump", "--", "-played"});
  ASSERT_EQ(dumped.exitStatus, 0) << dumped.standardError;
  EXPECT_NE(dumped.standardOutput.find("text \"Hi\""), std::string::npos);
  // These commands take the output as a second file name instead of after -o, so here both names
  // begin with a dash and both follow the "--".
  for (const std::string command : {"cast", "gif", "html"}) {
    const std::string output = "-played." + command;
    const ProgramRun filmed = runKeyrec(dir, {command, "--", "-played", output});
    EXPECT_EQ(filmed.exitStatus, 0) << command << ": " << filmed.standardError;
    EXPECT_TRUE(fs::exists(dir / output)) << command;
  }
}

TEST(KeyrecCommand, HelpShowsTheCommands) {
  ScratchDirectory dir;
  const ProgramRun result = runKeyrec(dir, {"--help"});
  EXPECT_EQ(result.exitStatus, 0);
  // The fragments are matched exactly, line breaks included: "; 2 a\ncommand line" also fixes
  // where the help text wraps, so rewrapping that paragraph means changing it here.
  for (const char* line :
       {"keyrec compile SOURCE -o RECORDS", "keyrec append PLAYER SOURCE -o OUTPUT",
        "keyrec dump PROGRAM [-o SOURCE]", "Exit status: 0 done; 1 ", "; 2 a\ncommand line",
        "128+N after signal N"}) {
    EXPECT_NE(result.standardOutput.find(line), std::string::npos) << line;
  }
  // Fits a terminal of 80 columns without wrapping.
  std::size_t lineStart = 0;
  // Measures each line that ends in a newline, without counting the newline. For "ab\ncd\n" the
  // first end is 2 and the length 2; lineStart then becomes 3, the next end is 5, and the
  // following search finds nothing and stops the loop.
  for (std::size_t end; (end = result.standardOutput.find('\n', lineStart)) != std::string::npos;
       lineStart = end + 1) {
    EXPECT_LE(end - lineStart, 79u) << result.standardOutput.substr(lineStart, end - lineStart);
  }
}

// One failing command line with the files it may use. Status 1 is expected where the input cannot
// be used and 2 where the command line itself is wrong.
struct BadRun {
  const char* name;
  const char* source;  // written to bad.rec
  Bytes program;       // written to prog
  std::vector<std::string> arguments;
  int exitStatus;
  // Needs to occur somewhere in standard error, so a case can give just the telling part of a
  // message.
  const char* messageFragment;
};

// Test logs name the case rather than dumping its bytes.
void PrintTo(const BadRun& value, std::ostream* out) {
  *out << value.name;
}

class KeyrecBadRuns : public testing::TestWithParam<BadRun> {};

// Every failure says what is wrong on standard error, exits non-zero and leaves no output file.
TEST_P(KeyrecBadRuns, ReportAndWriteNothing) {
  const BadRun& run = GetParam();
  ScratchDirectory dir;
  // Both files are written for every case, empty if the case gives no content. Cases about a file
  // that cannot be opened therefore use other names, such as "missing.rec" and "nowhere".
  writeFile(dir / "bad.rec", run.source);
  writeFile(dir / "prog", run.program);

  const ProgramRun result = runKeyrec(dir, run.arguments);

  EXPECT_EQ(result.exitStatus, run.exitStatus);
  EXPECT_NE(result.standardError.find(run.messageFragment), std::string::npos)
      << result.standardError;
  // A case that names an output must call it "out" for this check to cover it.
  EXPECT_FALSE(fs::exists(dir / "out"));
}

// The trailer claims 100 bytes of recording while only the 4 bytes "PLAY" come before it.
const Bytes kPlayerWithOversizedTrailer = {'P', 'L', 'A', 'Y', 100, 0, 0, 0};
// A length of 3 fits in the 4 bytes before the trailer, so the refusal comes from its being odd
// and not from its size.
const Bytes kPlayerWithOddRecording = {'P', 'L', 'A', 'Y', 3, 0, 0, 0};

// The last argument turns each name field into part of the test's name, so the names must be
// unique and made of characters GoogleTest accepts there, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyrecBadRuns,
    testing::Values(
        BadRun{"UnknownDirective",
               "attr 7\nbogus 1\n",
               {},
               {"compile", "bad.rec", "-o", "out"},
               1,
               "bad.rec:2: unknown directive 'bogus'"},
        BadRun{"UnknownKeyName",
               "key Sideways\n",
               {},
               {"compile", "bad.rec", "-o", "out"},
               1,
               "bad.rec:1: unknown key name 'Sideways'"},
        BadRun{"UnterminatedText",
               "attr 7\ntext \"abc\n",
               {},
               {"append", "prog", "bad.rec", "-o", "out"},
               1,
               "bad.rec:2: unterminated text"},
        BadRun{"AttributeOutOfRange",
               "attr 300\n",
               {},
               {"compile", "bad.rec", "-o", "out"},
               1,
               "bad.rec:1: attribute out of range 0-255: 300"},
        BadRun{"TrailerExceedingTheFile",
               "",
               kPlayerWithOversizedTrailer,
               {"dump", "prog", "-o", "out"},
               1,
               "prog: holds no recording: the trailer gives a recording of 100 bytes, but only 4 "
               "bytes"},
        BadRun{"ZeroLengthTrailer",
               "",
               {'P', 'L', 'A', 'Y', 0, 0, 0, 0},
               {"dump", "prog"},
               1,
               "keyrec: prog: holds no recording: its trailer gives a length of 0\n"},
        BadRun{"OddRecordingLength",
               "",
               kPlayerWithOddRecording,
               {"dump", "prog", "-o", "out"},
               1,
               "not a whole number of 2-byte records"},
        BadRun{"FileTooShortForATrailer",
               "",
               {'P', 'L'},
               {"dump", "prog", "-o", "out"},
               1,
               "too few to hold the 4-byte trailer"},
        BadRun{"MissingSource",
               "",
               {},
               {"compile", "missing.rec", "-o", "out"},
               1,
               "cannot open missing.rec"},
        BadRun{"MissingPlayer",
               "end\n",
               {},
               {"append", "nowhere", "bad.rec", "-o", "out"},
               1,
               "cannot open nowhere"},
        BadRun{"UnknownCommand", "", {}, {"play", "prog"}, 2, "unknown command 'play'"},
        BadRun{"NoCommand", "", {}, {}, 2, "no command given"},
        BadRun{"OutputMissing", "end\n", {}, {"compile", "bad.rec"}, 2, "compile needs -o OUTPUT"},
        BadRun{"TooManyFiles",
               "end\n",
               {},
               {"compile", "bad.rec", "prog", "-o", "out"},
               2,
               "compile takes 1 file name"},
        BadRun{"UnknownOption",
               "end\n",
               {},
               {"compile", "-x", "bad.rec", "-o", "out"},
               2,
               "unknown option '-x'"},
        // The options of the commands that make films and records.
        BadRun{"CastTakesNoOption",
               "",
               {},
               {"cast", "-q", "prog", "out"},
               2,
               "unknown option '-q' for cast"},
        BadRun{"HtmlTakesNoScale",
               "",
               {},
               {"html", "prog", "out", "--scale", "2"},
               2,
               "unknown option '--scale' for html"},
        BadRun{"ScaleWithoutNumber",
               "",
               {},
               {"gif", "prog", "out", "--scale"},
               2,
               "--scale needs a number"},
        BadRun{"ScaleTooLarge",
               "",
               {},
               {"gif", "prog", "out", "--scale", "9"},
               2,
               "--scale takes a number from 1 to 8, not '9'"},
        BadRun{"PaceTwice",
               "",
               {},
               {"gif", "prog", "out", "--pace", "1", "--pace", "2"},
               2,
               "--pace given twice"},
        BadRun{"PlayerWithoutProgram",
               "",
               {},
               {"record", "out", "--player"},
               2,
               "--player needs a program"},
        BadRun{"HelpWithMore", "", {}, {"--help", "dump"}, 2, "unexpected argument 'dump'"},
        BadRun{"VersionWithAnOption", "", {}, {"--version", "-o"}, 2, "unknown option '-o'"}),
    [](const testing::TestParamInfo<BadRun>& info) { return std::string(info.param.name); });

}  // namespace
