// keyrec gif and keyrec html refuse what they cannot film, and an output they must not touch,
// with one line and status 1, writing nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/player/player_fixture.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;
using player_test::Records;

// One failing run as a row of kBadInputs. The test needs no code of its own per case: a new
// refusal is a new row, plus an input file from writeInputs if none of the present ones fits.
struct BadInput {
  std::string name;
  std::string program;  // in the scratch directory
  std::string output;   // in the scratch directory; "{ext}" becomes the command's extension
  std::string message;  // a part of the one line written
};

// The 500 filler bytes stand in for the program part. The caller's bytes must already end with
// their own trailer, since nothing is added here; that lets writeInputs append a trailer that does
// not match.
std::vector<std::uint8_t> programWith(const std::vector<std::uint8_t>& appended) {
  std::vector<std::uint8_t> file(500, 'P');
  file.insert(file.end(), appended.begin(), appended.end());
  return file;
}

// Lays out the input files that kBadInputs names. "missing" is deliberately not among them, as its
// case needs a file that does not exist.
void writeInputs(const test_support::ScratchDirectory& directory) {
  const Records typed = player_test::typed("hello");
  const Records whole = typed + Records{{player_test::kEnd}};
  // The end record missing: the player reads past its recording.
  const std::vector<std::uint8_t> cut = player_test::bytesOf(typed);
  // This trailer counts the record bytes correctly, so the container is well formed and the fault
  // shows only when the recording is played.
  std::vector<std::uint8_t> noEnd = cut;
  const std::vector<std::uint8_t> trailer =
      player_test::trailerFor(static_cast<std::uint32_t>(cut.size()));
  noEnd.insert(noEnd.end(), trailer.begin(), trailer.end());
  test_support::writeFile(directory / "no-end", programWith(noEnd));
  // A trailer that reaches before the start of the file.
  std::vector<std::uint8_t> reaching = player_test::bytesOf(whole);
  // A claimed length of 100000 is far more than the 500 program bytes and the few records ahead of
  // the trailer, so the recording would have to begin before byte 0.
  const std::vector<std::uint8_t> tooLong = player_test::trailerFor(100000);
  reaching.insert(reaching.end(), tooLong.begin(), tooLong.end());
  test_support::writeFile(directory / "too-long", programWith(reaching));
  // The sound program file: end record present and length correct. The output cases and the
  // --force test use it, so that a refusal there can come only from the output.
  std::vector<std::uint8_t> good = player_test::bytesOf(whole);
  const std::vector<std::uint8_t> goodTrailer =
      player_test::trailerFor(static_cast<std::uint32_t>(good.size()));
  good.insert(good.end(), goodTrailer.begin(), goodTrailer.end());
  test_support::writeFile(directory / "good", programWith(good));
  // The player as built, with nothing appended. copy_file fails if the target exists, so the
  // directory must be a fresh one.
  fs::copy_file(KEYPLAY_BARE_PATH, directory / "bare");
  // Three bytes, one less than the 4-byte trailer.
  test_support::writeFile(directory / "tiny", "abc");
  // A regular file, so that "plain/out.gif" names a path inside something that is not a folder.
  test_support::writeFile(directory / "plain", "a file, not a folder");
}

const std::vector<BadInput> kBadInputs = {
    {"the player without a recording", "bare", "out.{ext}", "holds no recording"},
    {"a recording without its end record", "no-end", "out.{ext}", "before its end prompt"},
    {"a trailer reaching before the file", "too-long", "out.{ext}", "lie before the trailer"},
    {"a file too short for a trailer", "tiny", "out.{ext}", "too few to hold"},
    {"a program that is not there", "missing", "out.{ext}", "cannot open"},
    {"an output that exists", "good", "existing.{ext}", "give --force"},
    {"a folder that is not there", "good", "missing/out.{ext}", "cannot create"},
    {"a folder that is a file", "good", "plain/out.{ext}", "cannot create"},
};

// Turns "out.{ext}" with "gif" into "out.gif"; 5 is the length of "{ext}". Only the first
// occurrence is replaced, and a name without one comes back as it was.
std::string withExtension(std::string text, const std::string& extension) {
  const std::size_t at = text.find("{ext}");
  if (at != std::string::npos) text.replace(at, 5, extension);
  return text;
}

TEST(PictureFilmErrors, BadInputsAreRefusedWithNothingWritten) {
  // The word serves twice, as the subcommand given to keyrec and as the file extension of its
  // output.
  for (const std::string command : {"gif", "html"}) {
    for (const BadInput& bad : kBadInputs) {
      SCOPED_TRACE(command + ": " + bad.name);
      // Each case gets its own directory, so that a file left behind by one cannot hide in the
      // next one's list of names.
      test_support::ScratchDirectory directory;
      writeInputs(directory);
      // The files as they were, with the existing output's name for this command.
      test_support::writeFile(directory / withExtension("existing.{ext}", command), "keep me");
      // Taken after all inputs are in place and just before the run, so any name that differs
      // afterwards is keyrec's doing, a half-written output or a newly made "missing" folder
      // included.
      const std::vector<std::string> before = test_support::entryNames(directory.path());
      const test_support::ProgramRun run = test_support::runProgram(
          KEYREC_PATH, {command, bad.program, withExtension(bad.output, command)},
          directory.path());
      EXPECT_EQ(run.exitStatus, 1);
      // Counting line ends proves the single line: a second message or a missing final newline
      // both fail.
      EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
          << run.standardError;
      // rfind with position 0 can match only at the start, so this tests a prefix.
      EXPECT_EQ(run.standardError.rfind("keyrec: ", 0), 0u) << run.standardError;
      EXPECT_NE(run.standardError.find(bad.message), std::string::npos) << run.standardError;
      EXPECT_EQ(run.standardOutput, "");
      EXPECT_EQ(test_support::entryNames(directory.path()), before);
      // The list of names would not show an overwritten file, so the contents are compared as
      // well.
      EXPECT_EQ(test_support::readFile(directory / withExtension("existing.{ext}", command)),
                "keep me");
    }
  }
}

// The counterpart of the "an output that exists" row: same program and same existing file, but
// with --force the run must succeed.
TEST(PictureFilmErrors, ForceReplacesAnExistingOutput) {
  for (const std::string command : {"gif", "html"}) {
    test_support::ScratchDirectory directory;
    writeInputs(directory);
    const std::string output = withExtension("existing.{ext}", command);
    test_support::writeFile(directory / output, "keep me");
    const test_support::ProgramRun run = test_support::runProgram(
        KEYREC_PATH, {command, "good", output, "--force"}, directory.path());
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string written = test_support::readFile(directory / output);
    // Looking at the first bytes shows both that "keep me" is gone and that each command wrote its
    // own format.
    EXPECT_EQ(written.rfind(command == "gif" ? "GIF89a" : "<!DOCTYPE html>", 0), 0u) << command;
  }
}

}  // namespace
